// A small offline LV2 host built on lilv, the library Ardour, Carla and jalv load plug-ins with.
// lv2apply cannot run Halvex: it connects only audio and control ports, and a JUCE 7 LV2 has an
// atom port for its parameters (they are patch:Set properties, not control ports).
//
//   halvex-lv2-host URI INPUT OUTPUT [--block N] [--set ID VALUE]... [--enabled 0|1]
//                   [--save-state FILE] [--load-state FILE]
//       renders INPUT (mono or stereo, through libsndfile) plus 200 ms of silence into a stereo
//       32-bit float OUTPUT, in blocks of N samples (default 512), free-wheeling as a host's export
//       does. Like a DAW's export it lines the output up with the input: it drops as many samples
//       from the start as the latency port reported after the first block, and runs that much
//       longer. --set sends a patch:Set for the parameter <URI>:ID before the first block;
//       --enabled sets the lv2:enabled port (default 1); --load-state restores a state string
//       through the plug-in's state interface first, as a host opening a session; --save-state
//       writes the one the plug-in stores after the render.
//   halvex-lv2-host --describe URI
//       prints each parameter: ID, label, minimum, maximum, default and its scale points.
//   halvex-lv2-host --editor URI
//       opens the plug-in's X11 UI in a window of the display, runs its idle calls for a moment and
//       prints "editor WIDTHxHEIGHT", the size the UI asked its window for.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <sndfile.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Hands out URIDs from 1 upward in the order URIs are first mapped, so 0, which LV2 keeps for "no
// URID", is never returned. The same object is the handle of both the map and the unmap feature,
// so ids and uris always stay in step: uris[id - 1] is the string for id.
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;

    // Looks up an existing id first, so mapping a URI twice gives the same number. A new URI is
    // appended, and its id is the new size of uris: the first URI gets 1, the second 2.
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);
        const auto found = self.ids.find (uri);
        if (found != self.ids.end())
            return found->second;

        self.uris.emplace_back (uri);
        return self.ids[uri] = static_cast<LV2_URID> (self.uris.size());
    }

    static const char* unmap (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        auto& self = *static_cast<UridMap*> (handle);
        // Ids 0 and those never handed out give nullptr instead of reading outside uris.
        return urid >= 1 && urid <= self.uris.size() ? self.uris[urid - 1].c_str() : nullptr;
    }

    // Lets the host map URIs directly, as in urids (LV2_ATOM__Int), through the same table the
    // plug-in uses.
    LV2_URID operator() (const char* uri) { return map (this, uri); }
};

// Marked noreturn because callers check a pointer, call this, and then use the pointer as if the
// check had passed.
[[noreturn]] void fail (const std::string& message)
{
    std::fprintf (stderr, "halvex-lv2-host: %s\n", message.c_str());
    std::exit (1);
}

std::string text (const LilvNode* node)
{
    if (node == nullptr)
        return "-";
    if (lilv_node_is_float (node) || lilv_node_is_int (node))
    {
        std::ostringstream out;
        out << lilv_node_as_float (node);
        return out.str();
    }
    return lilv_node_as_string (node);
}

// Lists each parameter the plug-in's data declares as a patch:writable object of the plug-in URI,
// one tab-separated line each. The ID is the parameter URI with the plug-in URI and one separator
// character cut off: for plug-in "urn:x", "urn:x:gain" prints as "gain". Scale points follow as
// "value=label|" pairs sorted by value, as in "0=Off|1=On|".
int describe (LilvWorld* world, const LilvPlugin* plugin, const std::string& uri)
{
    // lilv reads a plug-in's data files on first use; the parameters are in them.
    lilv_plugin_get_num_ports (plugin);

    LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
    LilvNode* label = lilv_new_uri (world, "http://www.w3.org/2000/01/rdf-schema#label");
    LilvNode* minimum = lilv_new_uri (world, LV2_CORE__minimum);
    LilvNode* maximum = lilv_new_uri (world, LV2_CORE__maximum);
    LilvNode* defaultValue = lilv_new_uri (world, LV2_CORE__default);
    LilvNode* scalePoint = lilv_new_uri (world, LV2_CORE__scalePoint);
    LilvNode* value = lilv_new_uri (world, "http://www.w3.org/1999/02/22-rdf-syntax-ns#value");

    // A null object asks lilv for every object of the plugin/patch:writable pair, one per declared
    // parameter.
    LilvNodes* parameters = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable, nullptr);
    LILV_FOREACH (nodes, i, parameters)
    {
        const auto* parameter = lilv_nodes_get (parameters, i);
        const std::string parameterUri = lilv_node_as_uri (parameter);
        const auto get = [&] (const LilvNode* subject, const LilvNode* predicate)
        { return lilv_world_get (world, subject, predicate, nullptr); };

        std::printf ("%s\t%s\t%s\t%s\t%s\t",
                     parameterUri.substr (uri.size() + 1).c_str(),
                     text (get (parameter, label)).c_str(),
                     text (get (parameter, minimum)).c_str(),
                     text (get (parameter, maximum)).c_str(),
                     text (get (parameter, defaultValue)).c_str());

        LilvNodes* points = lilv_world_find_nodes (world, parameter, scalePoint, nullptr);
        // Keying by float puts the points in ascending value order; two points with the same value
        // keep the label read last.
        std::map<float, std::string> ordered;
        LILV_FOREACH (nodes, p, points)
        {
            const auto* point = lilv_nodes_get (points, p);
            ordered[lilv_node_as_float (get (point, value))] = text (get (point, label));
        }
        for (const auto& [pointValue, pointLabel] : ordered)
            std::printf ("%g=%s|", pointValue, pointLabel.c_str());
        std::printf ("\n");
        lilv_nodes_free (points);
    }

    lilv_nodes_free (parameters);
    return 0;
}

// Records the size the UI last asked for through the resize feature; it stays 0x0 if the UI never
// asks, and then nothing is sampled.
struct UiSize
{
    int width = 0, height = 0;

    // Returns 0, which tells the UI the resize was accepted.
    static int resize (LV2UI_Feature_Handle handle, int width, int height)
    {
        auto& self = *static_cast<UiSize*> (handle);
        self.width = width;
        self.height = height;
        return 0;
    }
};

// Opens the plug-in's UI outside lilv: it loads the plug-in library itself, picks the descriptor
// named URI + ":UI", embeds the widget in a 1600x900 parent window, and drives its idle callback
// for about half a second. It then samples the area the UI asked for and reports its size, its
// painted share and its number of colours.
int openEditor (const LilvPlugin* plugin,
                LilvInstance* instance,
                const std::string& uri,
                const LV2_Feature* const* hostFeatures)
{
    // Xlib's default handler ends the process on any error; hosts (GTK ones included) carry on,
    // which is what a plug-in asking for a window manager's atoms on a bare X server needs.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        fail ("no X display to open the editor on");

    // The parent is made large enough that whatever size the UI requests fits inside it. The last
    // argument sets the window's background pixel to 0, so any pixel the UI leaves unpainted reads
    // as 0.
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1600, 900, 0, 0, 0);
    XMapWindow (display, window);
    XSync (display, False);

    char* library = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_library_uri (plugin)), nullptr);
    // RTLD_NOW resolves every symbol at load. A library that fails to load leaves module null,
    // which ends in the "no LV2 UI" failure.
    void* module = dlopen (library, RTLD_NOW);
    char* bundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_bundle_uri (plugin)), nullptr);
    const auto descriptorFunction =
        module != nullptr ? reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (module, "lv2ui_descriptor")) : nullptr;
    if (descriptorFunction == nullptr)
        fail ("the plug-in's library has no LV2 UI");

    const LV2UI_Descriptor* descriptor = nullptr;
    // Calls the descriptor function with 0, 1, 2... until it returns null. If no descriptor
    // matches, the loop ends with descriptor null, which the next check reports. For plug-in
    // "urn:x" the UI sought is "urn:x:UI".
    for (uint32_t i = 0; (descriptor = descriptorFunction (i)) != nullptr; ++i)
        if (std::string (descriptor->URI) == uri + ":UI")
            break;
    if (descriptor == nullptr)
        fail ("no UI " + uri + ":UI in the plug-in's library");

    UiSize size;
    LV2UI_Resize resize { &size, UiSize::resize };
    // ui:parent carries the native X window id itself, cast to a pointer, not the address of a
    // variable.
    LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (window) };
    LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (instance) };
    LV2_Feature resizeFeature { LV2_UI__resize, &resize };
    // The idle feature has no data; listing it tells the UI the host will call its idle interface.
    LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    std::vector<const LV2_Feature*> features { &parentFeature, &instanceFeature, &resizeFeature, &idleFeature };
    // The host's own null-terminated features (URID map, options...) are copied after the
    // UI-specific ones, and the copy gets a terminator of its own.
    for (auto* f = hostFeatures; *f != nullptr; ++f)
        features.push_back (*f);
    features.push_back (nullptr);

    LV2UI_Widget widget = nullptr;
    // Port writes from the UI are dropped, and the controller is null, so changing a control in
    // the editor never reaches the instance.
    const auto write = [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};
    LV2UI_Handle ui =
        descriptor->instantiate (descriptor, uri.c_str(), bundle, write, nullptr, &widget, features.data());
    if (ui == nullptr || widget == nullptr)
        fail ("the UI did not open");

    // A UI without extension data or without an idle interface leaves idle null; the loop then
    // only syncs and sleeps.
    const auto* idle =
        descriptor->extension_data != nullptr
            ? static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface))
            : nullptr;
    // 50 rounds of 10 ms give the UI about half a second to create and paint its content.
    for (int i = 0; i < 50; ++i)
    {
        if (idle != nullptr && idle->idle (ui) != 0)
            fail ("the UI asked to be closed");
        XSync (display, False);
        usleep (10000);
    }

    // How much of the UI's area shows something other than the host window's black, and in how
    // many colours: the editor's artwork has many, a window left blank or filled has one or two.
    double painted = 0.0;
    std::set<unsigned long> colours;
    // XGetImage can return null, for example when the requested area is not viewable; then painted
    // stays 0 and no colours are counted.
    if (size.width > 0 && size.height > 0)
        if (auto* image =
                XGetImage (display, window, 0, 0, (unsigned) size.width, (unsigned) size.height, AllPlanes, ZPixmap))
        {
            long coloured = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                {
                    const auto pixel = XGetPixel (image, x, y);
                    coloured += pixel != 0 ? 1 : 0;
                    colours.insert (pixel);
                }
            // Share of nonzero pixels: an 800x600 UI with 240000 of them gives 0.5.
            painted = static_cast<double> (coloured) / (static_cast<double> (size.width) * size.height);
            XDestroyImage (image);
        }

    std::printf ("editor %dx%d, painted %.3f, colours %zu\n", size.width, size.height, painted, colours.size());

    // The UI is cleaned up while its parent window still exists, and only then is the window
    // destroyed and the display closed.
    descriptor->cleanup (ui);
    XDestroyWindow (display, window);
    XCloseDisplay (display);
    lilv_free (library);
    lilv_free (bundle);
    return 0;
}

// Holds the plug-in state as a single string property: key is the URID of URI + ":StateString" and
// stringType that of atom:String. The same object serves saving (store fills value) and restoring
// (retrieve hands value out).
struct StateString
{
    LV2_URID key;
    LV2_URID stringType;
    std::string value;

    // Keeps only the string property under the expected key and drops every other key or type, yet
    // reports success for all of them. strnlen stops at the first NUL, so "abc" stored with its
    // terminator (size 4) becomes the three-character "abc".
    static LV2_State_Status
        store (LV2_State_Handle handle, uint32_t key, const void* data, size_t size, uint32_t type, uint32_t)
    {
        auto& self = *static_cast<StateString*> (handle);
        if (key == self.key && type == self.stringType)
            self.value.assign (static_cast<const char*> (data), strnlen (static_cast<const char*> (data), size));
        return LV2_STATE_SUCCESS;
    }

    // The reported size counts the terminating NUL, so "abc" is handed out as 4 bytes. The pointer
    // stays valid only while value is not changed, which holds for the length of restore.
    static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto& self = *static_cast<StateString*> (handle);
        if (key != self.key)
            return nullptr;
        *size = self.value.size() + 1;
        *type = self.stringType;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return self.value.c_str();
    }
};
} // namespace

// Parses the mode and arguments, builds the lilv world, then either describes the plug-in, opens
// its editor, or renders. A render restores the state, activates the instance and runs the block
// loop, then closes the output and saves the state last.
int main (int argc, char** argv)
{
    std::vector<std::string> arguments (argv + 1, argv + argc);
    // A mode flag counts only as the first argument. It is removed, so the remaining arguments are
    // parsed the same way in every mode.
    const bool describeOnly = ! arguments.empty() && arguments[0] == "--describe";
    const bool editorOnly = ! arguments.empty() && arguments[0] == "--editor";
    if (describeOnly || editorOnly)
        arguments.erase (arguments.begin());

    std::string uri, inputPath, outputPath, saveState, loadState;
    int blockSize = 512;
    float enabled = 1.0f;
    std::vector<std::pair<std::string, float>> settings;

    // An option without its value, such as a trailing "--block", fails its size test and falls
    // through to be taken as a positional argument.
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& a = arguments[i];
        if (a == "--block" && i + 1 < arguments.size())
            blockSize = std::atoi (arguments[++i].c_str());
        else if (a == "--set" && i + 2 < arguments.size())
        {
            settings.emplace_back (arguments[i + 1], std::strtof (arguments[i + 2].c_str(), nullptr));
            i += 2;
        }
        else if (a == "--enabled" && i + 1 < arguments.size())
            enabled = std::strtof (arguments[++i].c_str(), nullptr);
        else if (a == "--save-state" && i + 1 < arguments.size())
            saveState = arguments[++i];
        else if (a == "--load-state" && i + 1 < arguments.size())
            loadState = arguments[++i];
        else if (uri.empty())
            uri = a;
        else if (inputPath.empty())
            inputPath = a;
        else if (outputPath.empty())
            outputPath = a;
        else
            fail ("unexpected argument " + a);
    }

    // Positionals fill in order, so a non-empty output path means the input path was given too.
    // Describe and editor modes need only the URI.
    if (uri.empty() || (! describeOnly && ! editorOnly && outputPath.empty()) || blockSize < 1)
        fail ("usage: halvex-lv2-host URI INPUT OUTPUT [--block N] [--set ID VALUE]... | --describe URI");

    LilvWorld* world = lilv_world_new();
    // Loads every bundle on the LV2 path; the plug-in is looked up among all of them by URI.
    lilv_world_load_all (world);
    LilvNode* pluginUri = lilv_new_uri (world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);
    if (plugin == nullptr)
        fail ("no plug-in " + uri + " on the LV2 path");

    if (describeOnly)
        return describe (world, plugin, uri);

    SF_INFO inputInfo {};
    // Editor mode reads no file. 48000 is only the rate the instance is created at, and frames
    // stays 0, so interleaved is empty.
    if (editorOnly)
        inputInfo.samplerate = 48000;

    SNDFILE* input = editorOnly ? nullptr : sf_open (inputPath.c_str(), SFM_READ, &inputInfo);
    if (! editorOnly && (input == nullptr || inputInfo.channels < 1 || inputInfo.channels > 2))
        fail ("cannot read " + inputPath);

    // Holds the whole input at once, frames times channels floats, interleaved as libsndfile
    // returns them.
    std::vector<float> interleaved (static_cast<size_t> (inputInfo.frames * inputInfo.channels));
    if (input != nullptr)
    {
        sf_readf_float (input, interleaved.data(), inputInfo.frames);
        sf_close (input);
    }

    const auto rate = static_cast<double> (inputInfo.samplerate);
    // 200 ms tail in frames, rounded up: 9600 at 48000 Hz, 8820 at 44100 Hz.
    const auto tail = static_cast<sf_count_t> (std::ceil (0.2 * rate));
    const auto total = inputInfo.frames + tail;

    UridMap urids;
    LV2_URID_Map map { &urids, UridMap::map };
    LV2_URID_Unmap unmap { &urids, UridMap::unmap };
    // The options point at these locals, which live in main's frame for as long as the instance
    // does. maxBlock is the largest run length, and sequenceSize (65536 bytes) is the capacity of
    // each atom buffer.
    int32_t maxBlock = blockSize, sequenceSize = 1 << 16;
    const LV2_Options_Option options[] = { { LV2_OPTIONS_INSTANCE,
                                             0,
                                             urids (LV2_BUF_SIZE__maxBlockLength),
                                             sizeof (int32_t),
                                             urids (LV2_ATOM__Int),
                                             &maxBlock },
                                           { LV2_OPTIONS_INSTANCE,
                                             0,
                                             urids (LV2_BUF_SIZE__sequenceSize),
                                             sizeof (int32_t),
                                             urids (LV2_ATOM__Int),
                                             &sequenceSize },
                                           { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    LV2_Feature mapFeature { LV2_URID__map, &map };
    LV2_Feature unmapFeature { LV2_URID__unmap, &unmap };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    // boundedBlockLength promises that no run exceeds maxBlockLength; the render loop keeps it,
    // because length is never above blockSize.
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    LilvInstance* instance = lilv_plugin_instantiate (plugin, rate, features);
    if (instance == nullptr)
        fail ("cannot instantiate " + uri);

    // Ports by their kind: audio in and out in order, the two atom sequences, control values.
    // The sidechain's pair (inputs 3 and 4) gets silence, as a host with nothing to play into it.
    std::vector<float> inLeft (static_cast<size_t> (blockSize)), inRight (inLeft), outLeft (inLeft), outRight (inLeft);
    std::vector<float> sidechainSilence (inLeft);
    std::vector<float*> audioIn { inLeft.data(), inRight.data(), sidechainSilence.data(), sidechainSilence.data() },
        audioOut { outLeft.data(), outRight.data() };
    // uint64_t storage keeps the atom buffers 8-byte aligned as atoms require: 65536 / 8 = 8192
    // words each.
    std::vector<uint64_t> sequenceIn (static_cast<size_t> (sequenceSize) / 8), sequenceOut (sequenceIn.size());
    // One float per port index, even for audio and atom ports, so a control port's value sits at
    // controls[p].
    std::vector<float> controls (lilv_plugin_get_num_ports (plugin), 0.0f);

    LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    size_t audioInIndex = 0, audioOutIndex = 0;
    uint32_t latencyPort = UINT32_MAX;

    // Audio ports take the buffers in port order, and at() throws if there are more than four
    // inputs or two outputs. Every input atom port shares sequenceIn and every output one
    // sequenceOut, and every other port gets its own float.
    for (uint32_t p = 0; p < lilv_plugin_get_num_ports (plugin); ++p)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass);
        const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));

        if (lilv_port_is_a (plugin, port, audioClass))
            lilv_instance_connect_port (
                instance, p, isInput ? audioIn.at (audioInIndex++) : audioOut.at (audioOutIndex++));
        else if (lilv_port_is_a (plugin, port, atomClass))
            lilv_instance_connect_port (instance, p, isInput ? sequenceIn.data() : sequenceOut.data());
        else
        {
            // Offline, as a host's export runs: free-wheeling and (unless asked) enabled.
            controls[p] = symbol == "freeWheeling" ? 1.0f : symbol == "enabled" ? enabled : 0.0f;
            // The latency port is found by symbol; without one, the render treats latency as 0.
            if (symbol == "latency")
                latencyPort = p;
            lilv_instance_connect_port (instance, p, &controls[p]);
        }
    }

    // Counted after the loop, so fewer ports than expected are caught here, and more by at()
    // above.
    if (audioInIndex != 4 || audioOutIndex != 2)
        fail ("expected four audio inputs (the main pair and the sidechain) and two audio outputs");

    if (editorOnly)
    {
        // The editor gets the instance so the instance-access feature carries a live handle; the
        // instance is never activated in this mode.
        const auto result = openEditor (plugin, instance, uri, features);
        lilv_instance_free (instance);
        lilv_world_free (world);
        return result;
    }

    const auto* stateInterface =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    // The state key is URI + ":StateString"; mapping it here also gives it a URID the plug-in's
    // own map calls will return too.
    StateString state { urids ((uri + ":StateString").c_str()), urids (LV2_ATOM__String), {} };

    if (! loadState.empty())
    {
        // Only the first line is read; saving writes the value and a newline, so a single-line
        // state round-trips. A missing file leaves value empty, which restore then receives as a
        // one-byte empty string.
        std::ifstream file (loadState);
        std::getline (file, state.value);
        if (stateInterface == nullptr
            || stateInterface->restore (lilv_instance_get_handle (instance), StateString::retrieve, &state, 0, features)
                   != LV2_STATE_SUCCESS)
            fail ("the plug-in did not take the state in " + loadState);
    }

    // Activated after restoring the state and before the first run, as a host opening a session
    // does.
    lilv_instance_activate (instance);

    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &map);
    const auto patchSet = urids (LV2_PATCH__Set), patchProperty = urids (LV2_PATCH__property),
               patchValue = urids (LV2_PATCH__value);

    SF_INFO outputInfo {};
    outputInfo.samplerate = inputInfo.samplerate;
    outputInfo.channels = 2;
    outputInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* output = sf_open (outputPath.c_str(), SFM_WRITE, &outputInfo);
    if (output == nullptr)
        fail ("cannot write " + outputPath);

    std::vector<float> block (static_cast<size_t> (blockSize) * 2);
    // latency -1 means "not known yet": it becomes known only after the first run, and written
    // counts output frames already in the file.
    sf_count_t latency = -1, written = 0;

    for (sf_count_t position = 0; written < total; position += blockSize)
    {
        // The first block always runs a full blockSize; later blocks stop at total + latency input
        // frames. With 1000 input frames at 48000 Hz (total 10600), latency 64 and blocks of 512,
        // the last block starts at 10240 and runs 424 frames.
        const auto length =
            static_cast<int> (latency < 0 ? blockSize : std::min<sf_count_t> (blockSize, total + latency - position));

        // A mono input has channels - 1 = 0, so both sides read the same sample. Frames past the
        // input's end (the tail and the latency extension) are fed silence.
        for (int i = 0; i < length; ++i)
        {
            const auto frame = position + i;
            const bool inside = frame < inputInfo.frames;
            const auto base = static_cast<size_t> (frame * inputInfo.channels);
            inLeft[static_cast<size_t> (i)] = inside ? interleaved[base] : 0.0f;
            inRight[static_cast<size_t> (i)] =
                inside ? interleaved[base + static_cast<size_t> (inputInfo.channels - 1)] : 0.0f;
        }

        // The settings travel in the first block's events, before its audio, as a host sends
        // a session's values.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (sequenceIn.data()), sequenceIn.size() * 8);
        LV2_Atom_Forge_Frame sequenceFrame;
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
        if (position == 0)
        {
            for (const auto& [id, value] : settings)
            {
                LV2_Atom_Forge_Frame objectFrame;
                // Time 0 places each event at the first frame of the block, ahead of all its
                // audio.
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_object (&forge, &objectFrame, 0, patchSet);
                lv2_atom_forge_key (&forge, patchProperty);
                // The property is the URID of URI + ":" + ID, for example "urn:x:gain" for --set
                // gain, and its value an atom:Float.
                lv2_atom_forge_urid (&forge, urids ((uri + ":" + id).c_str()));
                lv2_atom_forge_key (&forge, patchValue);
                lv2_atom_forge_float (&forge, value);
                lv2_atom_forge_pop (&forge, &objectFrame);
            }
        }
        // Popping the sequence frame finishes the header with the size of everything forged into
        // it.
        lv2_atom_forge_pop (&forge, &sequenceFrame);

        // The output sequence's size tells the plug-in how much room it has.
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (sequenceOut.data());
        // The plug-in overwrites the output sequence's header each run, so it is reset before each
        // one. Its size is the capacity minus the atom header: 65536 - 8 = 65528 bytes.
        out->atom.type = 0;
        out->atom.size = static_cast<uint32_t> (sequenceOut.size() * 8 - sizeof (LV2_Atom));

        lilv_instance_run (instance, static_cast<uint32_t> (length));

        // Read once, after the first run, when the plug-in has filled its latency port; lround
        // turns 63.6 into 64.
        if (latency < 0)
            latency = latencyPort == UINT32_MAX ? 0 : static_cast<sf_count_t> (std::lround (controls[latencyPort]));

        int kept = 0;
        for (int i = 0; i < length; ++i)
        {
            // Drops the first latency frames of the run, e.g. the first 64, and anything past
            // total. This also caps a first block longer than the whole render.
            if (position + i < latency || written + kept >= total)
                continue;

            block[static_cast<size_t> (2 * kept)] = outLeft[static_cast<size_t> (i)];
            block[static_cast<size_t> (2 * kept + 1)] = outRight[static_cast<size_t> (i)];
            ++kept;
        }
        // kept can be 0, e.g. when the latency covers the whole first block; the write then adds
        // nothing.
        sf_writef_float (output, block.data(), kept);
        written += kept;
    }

    // sf_close is checked because it finishes the file, so a failure there can leave the output
    // incomplete.
    if (sf_close (output) != 0)
        fail ("cannot finish " + outputPath);

    // Saved after the render, so the stored state includes the values sent with --set.
    if (! saveState.empty())
    {
        if (stateInterface == nullptr
            || stateInterface->save (lilv_instance_get_handle (instance), StateString::store, &state, 0, features)
                   != LV2_STATE_SUCCESS)
            fail ("the plug-in stored no state");
        std::ofstream (saveState) << state.value << "\n";
    }

    // The instance is deactivated and freed before the world, which owns the plug-in description
    // it came from.
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    lilv_world_free (world);
    return 0;
}
