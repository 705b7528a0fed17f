-- Loads a snapshot of the test session ($VOSK_ARDOUR_SNAPSHOT) and exports
-- one plug-in's track ($VOSK_ARDOUR_TRACK) alone to <export dir>/<snapshot>/<key>.wav.
local setup = dofile (os.getenv ("VOSK_ARDOUR_SETUP"))
local common = dofile (setup.script_dir .. "/session_common.lua")
local snapshot = os.getenv ("VOSK_ARDOUR_SNAPSHOT")

AudioEngine:set_backend ("None (Dummy)", "", "")
local session = load_session (setup.session_dir, snapshot)
assert (session, "the snapshot " .. snapshot .. " did not load")
common.export_alone (setup, os.getenv ("VOSK_ARDOUR_TRACK"), setup.export_dir .. "/" .. snapshot)
close_session ()
