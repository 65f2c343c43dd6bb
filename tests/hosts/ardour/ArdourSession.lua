-- Plays one session in headless Ardour (ardour7-lua) for the host check: a MIDI track with
-- Kestrivel MIDI as its instrument, a second one with Ardour's own synthesiser as the timing
-- anchor, and an audio track recording each of them, through the real-time rolls of a plan.
--
--   ardour7-lua ArdourSession.lua PLAN_FILE
--
-- The plan file is a Lua chunk returning a table (written by CheckArdourHost.py). Everything the
-- driver checks is printed as tab-separated lines that start with "KESTRIVEL".

local plan = dofile (assert (arg[1], "usage: ArdourSession.lua PLAN_FILE"))

local function report (...)
    local fields = { "KESTRIVEL" }

    for _, value in ipairs ({ ... }) do
        fields[#fields + 1] = tostring (value)
    end

    print (table.concat (fields, "\t"))
end

local function waitUntil (condition, seconds, what)
    local deadline = ARDOUR.LuaAPI.monotonic_time () + seconds * 1e6

    while not condition () do
        assert (ARDOUR.LuaAPI.monotonic_time () < deadline, "timed out waiting until " .. what)
        sleep (0.01)
    end
end

-- The dummy backend needs no sound card; its "Silence" input keeps every physical input at zero.
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy audio backend")
backend:set_device_name ("Silence")
backend:set_sample_rate (plan.sampleRate)
backend:set_buffer_size (plan.blockSize)
assert (AudioEngine:start (false) == 0, "the audio engine did not start")

local session = create_session (plan.sessionFolder, plan.sessionName, plan.sampleRate)
assert (session, "no session")

local tempoMap = Temporal.TempoMap.fetch_writable ()
tempoMap:set_tempo (Temporal.Tempo (plan.tempo, plan.tempo, 4), Temporal.timepos_t (0))
Temporal.TempoMap.update (tempoMap)

local midiIn = ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1)
local stereoOut = ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2)

local function addInstrumentTrack (name, pluginInfo)
    local tracks = session:new_midi_track (midiIn, stereoOut, true, pluginInfo, nil, nil, 1, name,
                                           ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
    assert (tracks:size () == 1, "no MIDI track " .. name)
    return tracks:front ()
end

local function addRecorderTrack (name)
    local tracks = session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                            ARDOUR.TrackMode.Normal, true)
    assert (tracks:size () == 1, "no audio track " .. name)
    return tracks:front ()
end

-- Everything Ardour says from here until the session is closed is about our plug-in's life in it.
report ("loading")
local pluginType = plan.format == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
local pluginInfo = ARDOUR.LuaAPI.new_plugin_info (plan.pluginId, pluginType)
assert (not pluginInfo:isnil (), "Ardour does not know the plug-in " .. plan.pluginId)

local track = addInstrumentTrack ("Kestrivel", pluginInfo)
local instrument = track:the_instrument ()
assert (not instrument:isnil (), "the track has no instrument")
report ("loaded")

local plugin = instrument:to_insert ():plugin (0)
report ("instrument", plugin:name (), plugin:unique_id (), pluginInfo.path)
report ("outputs", track:n_outputs ():n_audio (), instrument:output_streams ():n_audio ())

local anchorInfo = ARDOUR.LuaAPI.new_plugin_info (plan.anchorUri, ARDOUR.PluginType.LV2)
assert (not anchorInfo:isnil (), "Ardour does not know the anchor instrument " .. plan.anchorUri)
local anchorTrack = addInstrumentTrack ("Anchor", anchorInfo)

local recorder = addRecorderTrack (plan.recorders[1])
local anchorRecorder = addRecorderTrack (plan.recorders[2])

-- The Lua interpreter cannot import a MIDI file, but bouncing a still-empty MIDI track up to its
-- instrument gives an empty MIDI region, which then takes the notes through a note-diff command.
local function addNotes (midiTrack)
    local region = midiTrack:bounce_range (0, plan.bounceLength, ARDOUR.InterThreadInfo (),
                                           midiTrack:the_instrument (), false, midiTrack:name () .. " notes")
    assert (not region:isnil (), "bouncing " .. midiTrack:name () .. " gave no region")
    midiTrack:playlist ():add_region (region, Temporal.timepos_t (0), 1, false, 0, 0, false)

    local model = region:to_midiregion ():midi_source (0):model ()
    local command = model:new_note_diff_command ("notes")

    for _, note in ipairs (plan.notes) do
        command:add (ARDOUR.LuaAPI.new_noteptr (1, Temporal.Beats (note.beat, 0),
                                                Temporal.Beats (0, math.floor (Temporal.ticks_per_beat * note.beats)),
                                                note.key, note.velocity))
    end

    model:apply_command (session, command)
end

addNotes (track)
addNotes (anchorTrack)

-- The LV2 build's parameters are patch:writable properties, which Ardour shows as property
-- controls ("property-<uri>:Fader"); the VST3 build's are plain plug-in parameters.
local automatable = instrument:to_automatable ()
local fader = nil

for parameter in automatable:all_automatable_params ():iter () do
    local control = automatable:automation_control (parameter, false)
    local name = control:name ()

    if name == "Fader" or name:sub (-6) == ":Fader" then
        fader = control
    end
end

assert (fader, "the plug-in shows no Fader control")
report ("fader", fader:name ())

local faderMoves = fader:alist ()

for _, move in ipairs (plan.faderMoves) do
    faderMoves:add (Temporal.timepos_t (move.sample), move.from, false, false)
    faderMoves:add (Temporal.timepos_t (move.sample + move.ramp), move.to, false, false)
end

-- Ardour connects new tracks in the background; wire the recorders once that has run. A
-- recorder's outputs are cut, else what it monitors would feed back into the mix.
sleep (0.5)

local function wireRecorder (source, destination)
    destination:input ():disconnect_all (nil)
    destination:output ():disconnect_all (nil)

    for channel = 0, 1 do
        local from = source:output ():audio (channel):name ()
        assert (destination:input ():audio (channel):connect (from) == 0, "cannot connect " .. from)
    end

    destination:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
end

wireRecorder (track, recorder)
wireRecorder (anchorTrack, anchorRecorder)
sleep (0.2)

report ("latency", instrument:signal_latency (), track:signal_latency ())

local requestSource = ARDOUR.TransportRequestSource.TRS_UI

local function reportTake (rollName, recorderTrack)
    local take = recorderTrack:playlist ():top_region_at (Temporal.timepos_t (plan.notes[1].sample))
    assert (take and not take:isnil (), "no recording on " .. recorderTrack:name () .. " in " .. rollName)

    report ("take", rollName, recorderTrack:name (), take:position ():samples (), take:start ():samples (),
            take:length ():samples (), take:source (0):to_filesource ():path (),
            take:source (1):to_filesource ():path ())
end

for _, roll in ipairs (plan.rolls) do
    fader:set_automation_state (roll.fader and ARDOUR.AutoState.Play or ARDOUR.AutoState.Off)
    session:maybe_enable_record (false)
    sleep (0.2)

    -- Bouncing and wiring hold the engine up; count only the xruns of the roll itself.
    session:reset_xrun_count ()
    session:request_roll (requestSource)
    waitUntil (function () return session:transport_rolling () end, 10, "the transport rolls")
    waitUntil (function () return session:transport_sample () >= plan.rollEnd end, plan.rollEnd / plan.sampleRate + 10,
               "the roll reaches its end")
    session:request_stop (false, false, requestSource)
    waitUntil (function () return session:transport_stopped () end, 10, "the transport stops")
    report ("stopped", roll.name, session:transport_sample ())
    report ("xruns", roll.name, session:get_xrun_count ())

    -- Ardour finishes writing the take in the background before it shows the region.
    sleep (0.3)
    reportTake (roll.name, recorder)
    reportTake (roll.name, anchorRecorder)

    session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, requestSource)
    waitUntil (function () return session:transport_sample () == 0 end, 10, "the transport is back at 0")
end

session:save_state ("", false, false, false, false, false)
close_session ()
report ("closed")
