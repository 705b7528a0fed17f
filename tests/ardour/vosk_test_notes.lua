ardour {
	["type"]    = "dsp",
	name        = "Vosk Test Notes",
	category    = "Utility",
	license     = "MIT",
	author      = "Vosk",
	description = [[One MIDI note at a fixed time of the timeline, for the plug-ins' test in Ardour: the track plays it while the transport rolls over it.]]
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_params ()
	return {
		{ ["type"] = "input", name = "Note", min = 0, max = 127, default = 69, integer = true },
		{ ["type"] = "input", name = "Start", min = 0, max = 60, default = 1, unit = "secs" },
		{ ["type"] = "input", name = "Length", min = 0, max = 60, default = 1, unit = "secs" },
	}
end

local rate = 48000
function dsp_init (sample_rate) rate = sample_rate end

function dsp_run (_, _, n_samples)
	local ctrl = CtrlPorts:array ()
	local note = math.floor (ctrl[1])
	local on = math.floor (ctrl[2] * rate)
	local off = math.floor ((ctrl[2] + ctrl[3]) * rate)
	if not Session:transport_rolling () then return end
	local from = Session:transport_sample ()
	local count = 1
	local function send (at, data)
		if at >= from and at < from + n_samples then
			midiout[count] = { time = at - from + 1, data = data } -- times count from 1
			count = count + 1
		end
	end
	send (on, { 0x90, note, 100 })
	send (off, { 0x80, note, 0 })
end
