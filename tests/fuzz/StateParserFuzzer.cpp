// libFuzzer target for everything that parses saved state from outside: host state blocks,
// preset files and the settings file all go through parseStateXml.
#include "state/StateXml.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// How deep the parsed tree really is, walked without recursion.
int depthOf (const juce::XmlElement& root)
{
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };

    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);

        for (auto* child : element->getChildIterator())
            if (! child->isTextElement())
                pending.push_back ({ child, depth + 1 });
    }

    return deepest;
}

void check (std::unique_ptr<juce::XmlElement> xml)
{
    // Whatever the scan lets through must nest no deeper than it counted: anything deeper
    // means the scan and the parser read the markup differently. The scan counts elements left
    // open, so a self-closing one inside the deepest of them is one level more.
    if (xml != nullptr && depthOf (*xml) > halvex::stateXmlLimits::maximumNesting + 1)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // As text (presets, the settings file) and as a host's state block, framed or not.
    check (halvex::parseStateXml (data, size));

    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) size + 1);
    out.write (data, size);
    out.writeByte (0);
    out.flush();
    check (halvex::parseStateBlock (block.getData(), (int) block.getSize()));
    check (halvex::parseStateBlock (data, (int) size));

    return 0;
}
