/*
 * Marks each wholesale replacement on the counter, odd while under way; restore builds its tree
 * before marking, so an invalid element changes and marks nothing.
 */
#include "StateRestorer.h"

#include "StateRestore.h"

namespace halvex
{
StateRestorer::Scope::Scope (StateRestorer& restorer) : owner (restorer)
{
    if (owner.depth++ == 0)
    {
        ++owner.count;

        if (owner.onRestoreStarting != nullptr)
            owner.onRestoreStarting();
    }
}

StateRestorer::Scope::~Scope()
{
    if (--owner.depth == 0)
        ++owner.count;
}

bool StateRestorer::restore (const juce::XmlElement* parameters, const std::function<void()>& alongside)
{
    auto tree = makeRestorableTree (state, parameters);
    if (! tree.isValid())
        return false;

    replace (
        [&]
        {
            // alongside runs after the tree is replaced but inside the scope, so its changes
            // belong to the same restore.
            state.replaceState (tree);

            if (alongside != nullptr)
                alongside();
        });
    return true;
}
} // namespace halvex
