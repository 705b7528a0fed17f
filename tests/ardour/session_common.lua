-- What both session scripts share.
local common = {}

-- The track's instrument: the processor that bears the plug-in's name.
function common.instrument (track, name)
	for i = 0, 16 do
		local processor = track:nth_plugin (i)
		if processor:isnil () then break end
		if processor:display_name () == name or processor:name () == name then return processor end
	end
	-- an LV2 plug-in is named by its label, not its URI: the last plug-in then
	local last = nil
	for i = 0, 16 do
		local processor = track:nth_plugin (i)
		if processor:isnil () then break end
		last = processor
	end
	assert (last, "no instrument on " .. track:name ())
	return last
end

-- Exports the track `key` alone (the others muted) to <folder>/<key>.wav.
function common.export_alone (setup, key, folder)
	for _, p in ipairs (setup.plugins) do
		local track = Session:route_by_name (p.key)
		assert (not track:isnil (), "no track " .. p.key)
		track:mute_control ():set_value (p.key == key and 0 or 1, PBD.GroupControlDisposition.NoGroup)
	end
	local export = Session:simple_export ()
	assert (export:set_preset (setup.wav_preset), "no WAV export preset")
	export:set_folder (folder)
	export:set_name (key)
	export:set_range (0, math.floor (setup.seconds * setup.rate))
	assert (export:check_outputs (), "nothing to export")
	assert (export:run_export (), "the export of " .. key .. " failed")
	print ("vosk: exported " .. key)
end

return common
