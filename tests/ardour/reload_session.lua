-- Loads the saved test session again: prints what each plug-in's parameters
-- are now and saves the session as the snapshot "reloaded", where the
-- plug-ins' state is as they give it back.
local setup = dofile (os.getenv ("VOSK_ARDOUR_SETUP"))
local common = dofile (setup.script_dir .. "/session_common.lua")

AudioEngine:set_backend ("None (Dummy)", "", "")
local session = load_session (setup.session_dir, setup.session_name)
assert (session, "the saved session did not load")

for _, p in ipairs (setup.plugins) do
	local track = Session:route_by_name (p.key)
	assert (not track:isnil (), "no track " .. p.key)
	local instrument = common.instrument (track, p.name)
	for index, _ in pairs (p.params or {}) do
		local value = ARDOUR.LuaAPI.get_processor_param (instrument, index)
		print (string.format ("vosk: parameter %s %d %.6f", p.key, index, value))
	end
end

assert (Session:save_state ("reloaded", false, false, false, false, false) == 0, "the snapshot was not saved")
print ("vosk: saved reloaded")
close_session ()
