#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A popup menu written out line by line, so a test can compare a whole menu
// with what it expects without showing it:
//   "# Header", "---", "1000 Name", "1001 Name [ticked]", "> Sub { 2000 Load, ... }".
inline juce::StringArray describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    juce::PopupMenu::MenuItemIterator it (menu);

    while (it.next())
    {
        const auto& item = it.getItem();
        juce::String line;

        if (item.isSectionHeader)
            line = "# " + item.text;
        else if (item.isSeparator)
            line = "---";
        else if (item.subMenu != nullptr)
            line = "> " + item.text + " { " + describeMenu (*item.subMenu).joinIntoString (", ") + " }";
        else
            line = juce::String (item.itemID) + " " + item.text;

        if (item.isTicked)
            line << " [ticked]";
        if (! item.isEnabled)
            line << " [disabled]";

        lines.add (line);
    }

    return lines;
}
