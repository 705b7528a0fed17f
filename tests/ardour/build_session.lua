-- Builds the test session in Ardour without a display or sound card: one MIDI
-- track for each plug-in of the setup, a note generator playing the setup's
-- notes before it, the setup's parameter values set; saves it.
-- The setup (a Lua table written by the test) is named by $VOSK_ARDOUR_SETUP.
local setup = dofile (os.getenv ("VOSK_ARDOUR_SETUP"))
local common = dofile (setup.script_dir .. "/session_common.lua")

AudioEngine:set_backend ("None (Dummy)", "", "")
local session = create_session (setup.session_dir, setup.session_name, setup.rate)
assert (session, "no session was created")

for _, p in ipairs (setup.plugins) do
	local info = ARDOUR.LuaAPI.new_plugin_info (p.name, ARDOUR.PluginType[p.type])
	assert (not info:isnil (), "Ardour has not found the plug-in " .. p.name)
	local midi = ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1)
	local stereo = ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2)
	local tracks = Session:new_midi_track (midi, stereo, true, info, nil, nil, 1, p.key,
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
	assert (tracks:size () == 1, "no track for " .. p.name)
	local track = tracks:front ()
	local notes = ARDOUR.LuaAPI.new_luaproc (Session, "Vosk Test Notes")
	assert (not notes:isnil (), "the note generator script was not found")
	assert (track:add_processor_by_index (notes, 0, nil, true) == 0, "the note generator was not added")
	local written = {}
	for n, note in ipairs (p.notes) do
		local first = 3 * (n - 1)
		assert (ARDOUR.LuaAPI.set_processor_param (notes, first, note.key), "note " .. n .. " was not set")
		assert (ARDOUR.LuaAPI.set_processor_param (notes, first + 1, note.start), "start " .. n .. " was not set")
		assert (ARDOUR.LuaAPI.set_processor_param (notes, first + 2, note.length), "length " .. n .. " was not set")
		table.insert (written, note.key)
	end
	local instrument = common.instrument (track, p.name)
	for index, value in pairs (p.params or {}) do
		assert (ARDOUR.LuaAPI.set_processor_param (instrument, index, value), "parameter " .. index .. " was not set")
	end
	print ("vosk: track " .. p.key .. " plays " .. table.concat (written, " ") .. " through " .. instrument:name ())
end

assert (Session:save_state ("", false, false, false, false, false) == 0, "the session was not saved")
print ("vosk: saved")
close_session ()
