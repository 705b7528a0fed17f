ardour {
	["type"]    = "dsp",
	name        = "Vosk Test Notes",
	category    = "Utility",
	license     = "MIT",
	author      = "Vosk",
	description = [[A few MIDI notes at fixed times of the timeline, for the plug-ins' test in Ardour: the track plays them while the transport rolls over them. A note of length 0 is not played.]]
}

local kNotes = 3

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

-- Note, start and length of each note in turn.
function dsp_params ()
	local params = {}
	for n = 1, kNotes do
		table.insert (params, { ["type"] = "input", name = "Note " .. n, min = 0, max = 127, default = 69, integer = true })
		table.insert (params, { ["type"] = "input", name = "Start " .. n, min = 0, max = 60, default = n, unit = "secs" })
		table.insert (params, { ["type"] = "input", name = "Length " .. n, min = 0, max = 60, default = 0, unit = "secs" })
	end
	return params
end

local rate = 48000
function dsp_init (sample_rate) rate = sample_rate end

function dsp_run (_, _, n_samples)
	if not Session:transport_rolling () then return end
	local ctrl = CtrlPorts:array ()
	local from = Session:transport_sample ()
	local events = {}
	local function send (at, data)
		if at >= from and at < from + n_samples then
			table.insert (events, { time = at - from + 1, data = data }) -- times count from 1
		end
	end
	for n = 0, kNotes - 1 do
		local note = math.floor (ctrl[3 * n + 1])
		local start, length = ctrl[3 * n + 2], ctrl[3 * n + 3]
		if length > 0 then
			send (math.floor (start * rate), { 0x90, note, 100 })
			send (math.floor ((start + length) * rate), { 0x80, note, 0 })
		end
	end
	-- in time order, a note's end before another's start at the same time
	table.sort (events, function (a, b)
		if a.time ~= b.time then return a.time < b.time end
		return a.data[1] < b.data[1]
	end)
	for i, event in ipairs (events) do midiout[i] = event end
end
