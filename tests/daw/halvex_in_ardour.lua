-- Runs Halvex inside Ardour 7, headless on its dummy backend, the way a user's session does:
-- a stereo track with the plug-in, parameters changed while the engine runs, a split-mode change
-- and the Poly Control reset that follows it, then a save and a reopen that must bring back every
-- value. Run by scripts/daw-check.sh, which prepares HOME and the plug-in cache:
--
--   ardour7-lua halvex_in_ardour.lua SESSION_FOLDER
--
-- Every check prints "PASS: ..." or "FAIL: ..."; the last line is "daw-check: N passed, M failed".
-- The dummy backend's DSP load means nothing, so no timing is judged here.

local session_dir = arg[1]
assert (session_dir, "usage: halvex_in_ardour.lua SESSION_FOLDER")
local session_name = "halvex-check"
local track_name = "Halvex"

-- Long enough for many process cycles and for the plug-in's message-thread timer to fire.
local settle_seconds = 0.5
-- How long a change the plug-in makes on its own may take to reach Ardour on a busy machine.
local patience_seconds = 3
local tolerance = 1e-4

local passed, failed = 0, 0

local function check (ok, what, detail)
	if ok then
		passed = passed + 1
		print ("PASS: " .. what)
	else
		failed = failed + 1
		print ("FAIL: " .. what .. (detail and (" -- " .. detail) or ""))
	end
	return ok
end

-- Ardour objects the script holds. Closing a session while Lua still holds its routes or
-- processors hangs Ardour's teardown, so they live here and are dropped before every close.
local held = {}

local function close ()
	held = {}
	collectgarbage ()
	close_session ()
end

local function finish ()
	print (string.format ("daw-check: %d passed, %d failed", passed, failed))
	close ()
	quit ()
	if failed > 0 then
		-- An error makes ardour7-lua exit non-zero.
		error ("daw-check: " .. failed .. " check(s) failed", 0)
	end
end

-- Stops the run when a step that later checks depend on did not work.
local function require_ok (ok, what, detail)
	if not check (ok, what, detail) then
		finish ()
		error ("daw-check: cannot go on after: " .. what, 0)
	end
end

-- The plug-in's parameters by their names, as Ardour lists them.
local function parameter_index (proc)
	local plugin = proc:to_insert ():plugin (0)
	local index = {}
	local n = 0
	for j = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_control (j) then
			if plugin:parameter_is_input (j) then
				index[plugin:parameter_label (j)] = n
			end
			n = n + 1
		end
	end
	return index
end

-- What Ardour shows, saves and automates: the value of the insert's automation control.
local function control_of (proc, n)
	local ok = true
	local plugin = proc:to_insert ():plugin (0)
	local id = plugin:nth_parameter (n, ok)
	return proc:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, id), false)
end

-- Ardour's copy of the value the plug-in itself holds.
local function plugin_value (proc, n)
	return ARDOUR.LuaAPI.get_processor_param (proc, n, true)
end

local function host_value (proc, n)
	return control_of (proc, n):get_value ()
end

local function set_value (proc, n, value)
	return ARDOUR.LuaAPI.set_processor_param (proc, n, value)
end

local function near (a, b)
	return math.abs (a - b) <= tolerance
end

local function describe (proc, n)
	return string.format ("Ardour's control reads %.6f, the plug-in's value %.6f", host_value (proc, n), plugin_value (proc, n))
end

-- Checks that both Ardour's control and the plug-in hold the expected value.
local function holds (proc, n, expected)
	return near (host_value (proc, n), expected) and near (plugin_value (proc, n), expected)
end

local function expect_value (proc, params, name, expected, when)
	local n = params[name]
	check (holds (proc, n, expected), string.format ("%s is %.3f %s", name, expected, when), describe (proc, n))
end

-- For a value the plug-in sets by itself: waits until it arrives, or gives up after a while.
local function expect_value_soon (proc, params, name, expected, when)
	local n = params[name]
	local step = 0.05
	for _ = 1, patience_seconds / step do
		if holds (proc, n, expected) then
			break
		end
		sleep (step)
	end
	expect_value (proc, params, name, expected, when)
end

-- The normalised value of a choice: from the scale points where Ardour has them, else as the
-- plug-in spreads its N choices over 0..1 (index / (N - 1)).
local function choice_value (proc, n, label, index, count)
	local _, _, descriptor = ARDOUR.LuaAPI.plugin_automation (proc, n)
	local points = ARDOUR.LuaAPI.desc_scale_points (descriptor)
	if points then
		for text, value in pairs (points) do
			if text == label then
				return value
			end
		end
	end
	return index / (count - 1)
end

---------------------------------------------------------------------------------------------------
-- A new session with one stereo track carrying Halvex.

require_ok (create_session (session_dir, session_name, 48000) ~= nil, "a new session opens on the dummy backend")

held.tracks = Session:new_audio_track (2, 2, nil, 1, track_name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
require_ok (held.tracks:size () == 1, "a stereo audio track is added")

held.proc = ARDOUR.LuaAPI.new_plugin (Session, "Halvex", ARDOUR.PluginType.VST3, "")
require_ok (not held.proc:isnil (), "Ardour finds and loads the Halvex VST3", "is it in the scanner's cache and on the VST3 path?")
require_ok (held.tracks:front ():add_processor_by_index (held.proc, 0, nil, true) == 0, "Halvex is inserted on the track")

local names = { "Split Mode", "Poly Control", "Link Bands", "Shape Amount Top", "Shape Type Top", "Output Level Bottom", "Bypass" }
local params = parameter_index (held.proc)
for _, name in ipairs (names) do
	require_ok (params[name] ~= nil, "Ardour lists the parameter \"" .. name .. "\"")
end

local split = params["Split Mode"]
local poly = params["Poly Control"]
local band = choice_value (held.proc, split, "Band", 0, 3)
local mid_side = choice_value (held.proc, split, "Mid/Side", 1, 3)
local left_right = choice_value (held.proc, split, "Left/Right", 2, 3)

local function roll ()
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	sleep (settle_seconds)
	return Session:transport_rolling ()
end

---------------------------------------------------------------------------------------------------
-- Engine and transport running: change parameters as a user does.

require_ok (AudioEngine:running (), "the audio engine runs")
require_ok (roll (), "the transport rolls")
expect_value (held.proc, params, "Poly Control", 0.5, "at first (its default)")

-- Values the reopened session must bring back, by parameter name.
local expected = {}
local function set_and_remember (name, value)
	set_value (held.proc, params[name], value)
	expected[name] = value
end

set_and_remember ("Shape Amount Top", 0.42)
set_and_remember ("Shape Type Top", choice_value (held.proc, params["Shape Type Top"], "Harmonic Clip", 3, 7))
set_and_remember ("Output Level Bottom", 0.25)
set_and_remember ("Link Bands", 1.0)
sleep (settle_seconds)
for name, value in pairs (expected) do
	expect_value (held.proc, params, name, value, "after being set while the engine runs")
end

---------------------------------------------------------------------------------------------------
-- The split-mode reset of Poly Control must reach Ardour: entering Mid/Side resets it to 0,
-- entering Band to 0.5.

set_value (held.proc, split, mid_side)
expect_value_soon (held.proc, params, "Poly Control", 0.0, "after the switch to Mid/Side (the plug-in's reset)")
expect_value (held.proc, params, "Split Mode", mid_side, "(Mid/Side) once set")

set_value (held.proc, poly, 0.8)
sleep (settle_seconds)
set_value (held.proc, split, band)
expect_value_soon (held.proc, params, "Poly Control", 0.5, "after the switch back to Band (the plug-in's reset)")

---------------------------------------------------------------------------------------------------
-- A change made after the mode change wins, however soon after it comes: with no pause (normally
-- the same process cycle, as automation of both lanes at one point delivers them), a little later, or once the
-- reset has settled.

set_value (held.proc, split, mid_side)
set_value (held.proc, poly, 0.7)
sleep (settle_seconds)
expect_value (held.proc, params, "Poly Control", 0.7, "when set right after a switch to Mid/Side, with no pause between them (not overwritten by the reset)")

set_value (held.proc, split, band)
sleep (0.05)
set_value (held.proc, poly, 0.6)
sleep (settle_seconds)
expect_value (held.proc, params, "Poly Control", 0.6, "when set 50 ms after a switch to Band (not overwritten by the reset)")

---------------------------------------------------------------------------------------------------
-- A split-mode change while Poly Control's automation is in Touch mode and the transport rolls,
-- as when a user writes automation. Ardour writes a plug-in's own change into the lane only when
-- it comes as a gesture (begin, set, end); Ardour 7.3 does that write on the thread the gesture
-- arrives on, which crashes it when that is a thread of the plug-in's own. Whatever Ardour makes
-- of the change, it must survive it, and afterwards its control and the plug-in must agree.

held.poly_control = control_of (held.proc, poly)
held.poly_control:set_automation_state (ARDOUR.AutoState.Touch)
require_ok (roll (), "the transport rolls with Poly Control in Touch mode")
set_value (held.proc, split, left_right)
sleep (2 * settle_seconds)
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
sleep (settle_seconds)
check (true, "Ardour survives a split-mode change with Poly Control in Touch mode")

local written = {}
local _, lane = ARDOUR.LuaAPI.plugin_automation (held.proc, poly)
for event in lane:events ():iter () do
	written[#written + 1] = string.format ("%.3f", event.value)
end
print ("INFO: Poly Control's lane after the Touch pass holds " .. #written .. " point(s): " .. table.concat (written, ", ")
	.. "; the reset (0.000) is among them only when it came as a gesture")
check (near (host_value (held.proc, poly), plugin_value (held.proc, poly)),
	"Ardour's Poly Control and the plug-in's agree after the Touch pass", describe (held.proc, poly))

held.poly_control:set_automation_state (ARDOUR.AutoState.Off)
held.poly_control = nil
lane = nil
require_ok (roll (), "the transport rolls again with Poly Control back in Manual mode")

set_value (held.proc, split, mid_side)
sleep (settle_seconds)
set_value (held.proc, poly, 0.3)
sleep (settle_seconds)
expect_value (held.proc, params, "Poly Control", 0.3, "when set after the reset of a switch to Mid/Side has settled (kept)")

expected["Split Mode"] = mid_side
expected["Poly Control"] = 0.3

-- Last, as nothing is reset while the plug-in is bypassed.
set_and_remember ("Bypass", 1.0)
sleep (settle_seconds)
expect_value (held.proc, params, "Bypass", 1.0, "once set")

---------------------------------------------------------------------------------------------------
-- Save, close, reopen: every value comes back, and the restore resets nothing.

require_ok (Session:save_state ("", false, false, false, false, false) == 0, "the session is saved")
close ()
require_ok (load_session (session_dir, session_name) ~= nil, "the saved session reopens")

held.route = Session:route_by_name (track_name)
require_ok (not held.route:isnil (), "the reopened session has the track")
held.proc = held.route:nth_plugin (0)
require_ok (not held.proc:isnil () and held.proc:display_name ():find ("Halvex") ~= nil, "the reopened track carries Halvex")
params = parameter_index (held.proc)

require_ok (roll (), "the transport rolls in the reopened session")
for _, name in ipairs (names) do
	if expected[name] ~= nil then
		expect_value (held.proc, params, name, expected[name], "after reopening the session")
	end
end

finish ()
