/*
 * Repairs a copy of the Turtle text in two passes. repairLists walks each parameter statement,
 * checks its scale-point entries against the facts and swaps each rdf:value for the plug-in's own
 * value. repairPorts splits the single lv2:port list into its bracketed nodes. It strips
 * connectionOptional from audio ports, adds lv2:isSideChain to ports in a sidechain group, and
 * joins the nodes again. All matching is on the exact tab and newline layout written in the
 * patterns, and any other shape throws Unexpected.
 */
#include "Lv2DescriptionRepair.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace
{
    using Facts = Lv2DescriptionFacts;
    using Lv2DescriptionRepair::Unexpected;
    constexpr auto npos = std::string::npos;

    // A number as Turtle reads it: whole values as integers, the rest in full float precision.
    std::string turtleNumber (float value)
    {
        char text[32];

        // Negative zero also compares equal here, so it is written as "0", never as "-0".
        if (value == 0.0f)
            return "0";

        // Whole values below 1e7 print with no decimals, so 4.0 becomes "4". The rest use nine
        // significant digits, which is enough to read a float back exactly, so 0.25 stays "0.25".
        if (std::nearbyint (value) == value && std::abs (value) < 1.0e7f)
            std::snprintf (text, sizeof text, "%.0f", (double) value);
        else
            std::snprintf (text, sizeof text, "%.9g", (double) value);

        return text;
    }

    // The text between `open` and the next `close` at or after `from`, before `limit`.
    struct Field
    {
        size_t begin = npos, end = npos;
    };

    Field fieldAfter (const std::string& text, const std::string& open, const std::string& close,
                      size_t from, size_t limit)
    {
        const auto at = text.find (open, from);
        // A default Field, with both positions at npos, means not found. Callers test begin
        // against npos.
        if (at == npos || at >= limit)
            return {};

        const auto begin = at + open.size();
        const auto end = text.find (close, begin);
        // The closing text may start exactly at limit, but not after it.
        if (end == npos || end > limit)
            return {};

        return { begin, end };
    }

    const Facts::ParameterList* listFor (const Facts& facts, const std::string& symbol)
    {
        for (const auto& list : facts.lists)
            if (list.symbol == symbol)
                return &list;

        return nullptr;
    }

    // Rewrites the rdf:value of every entry of the list that starts at `at` and ends with
    // its statement at `end`, and returns the statement's new end.
    size_t repairList (std::string& ttl, const std::string& symbol, size_t at, size_t end,
                       const Facts::ParameterList& list)
    {
        struct Written
        {
            std::string label;
            Field value;
        };

        std::vector<Written> written;

        for (;;)
        {
            // Each entry is matched as a label line, then the next value line after it. The search
            // then moves past that value, so each value pairs with the label before it.
            const auto label = fieldAfter (ttl, "\t\trdfs:label \"", "\" ;\n", at, end);
            if (label.begin == npos)
                break;

            const auto value = fieldAfter (ttl, "\t\trdf:value ", " ;\n", label.end, end);
            if (value.begin == npos)
                throw Unexpected ("plug:" + symbol + " has a list entry without a value");

            written.push_back ({ ttl.substr (label.begin, label.end - label.begin), value });
            at = value.end;
        }

        // Entries are matched by position, so the count and every label must agree before anything
        // is rewritten.
        if (written.size() != list.entries.size())
            throw Unexpected ("plug:" + symbol + " lists " + std::to_string (written.size())
                              + " entries, the plug-in has " + std::to_string (list.entries.size()));

        for (size_t i = 0; i < written.size(); ++i)
            if (written[i].label != list.entries[i].label)
                throw Unexpected ("plug:" + symbol + " entry " + std::to_string (i) + " is \"" + written[i].label
                                  + "\", the plug-in calls it \"" + list.entries[i].label + "\"");

        // From the last entry back, so the positions of the earlier ones stay valid.
        for (size_t i = written.size(); i-- > 0;)
        {
            const auto& field = written[i].value;
            const auto number = turtleNumber (list.entries[i].value);
            // The statement end shifts by the change in length. Replacing "0.5" with "4" moves it
            // back by 2.
            end = end - (field.end - field.begin) + number.size();
            ttl.replace (field.begin, field.end - field.begin, number);
        }

        // The caller continues its search from here, so it must be the end after the rewrites.
        return end;
    }

    void repairLists (std::string& ttl, const Facts& facts)
    {
        const std::string marker = "\n\ta lv2:Parameter ;\n";
        std::set<std::string> described;

        // After each statement the search resumes at that statement's end, which is already
        // corrected for any rewrites.
        for (auto at = ttl.find (marker); at != npos; at = ttl.find (marker, at))
        {
            // The subject is the line before the marker; npos + 1 is 0 for the first line.
            const auto subjectBegin = ttl.rfind ('\n', at - 1) + 1;
            const auto subject = ttl.substr (subjectBegin, at - subjectBegin);

            // The subject must begin with "plug:". The symbol is the rest of it, taken by substr
            // (5).
            if (subject.rfind ("plug:", 0) != 0)
                throw Unexpected ("describes a parameter as " + subject + ", not as plug:<name>");

            const auto symbol = subject.substr (5);
            auto end = ttl.find (" .\n", at);
            if (end == npos)
                throw Unexpected ("plug:" + symbol + " does not end");

            described.insert (symbol);
            // When there is no scale point, listAt is npos and so is not below end. A scale point
            // of a later statement also lies past end, so it is not counted here.
            const auto listAt = ttl.find ("\tlv2:scalePoint ", at);
            const auto hasList = listAt < end;
            const auto* list = listFor (facts, symbol);

            if (hasList && list == nullptr)
                throw Unexpected ("plug:" + symbol + " has a list, but the plug-in does not list its values");

            // A parameter with too many steps gets no list from the framework; that is no fault.
            if (hasList)
                end = repairList (ttl, symbol, listAt, end, *list);

            at = end;
        }

        // Every list the plug-in has must belong to some described parameter, or the description
        // is rejected.
        for (const auto& list : facts.lists)
            if (described.count (list.symbol) == 0)
                throw Unexpected ("does not describe the parameter plug:" + list.symbol);
    }

    void repairPorts (std::string& ttl, const Facts& facts)
    {
        const std::string open = "\tlv2:port [\n", separator = "\t] , [\n", close = "\t] ;\n";
        const std::string optionalLine = "\t\tlv2:portProperty lv2:connectionOptional ;\n";
        const std::string sidechainLine = "\t\tlv2:portProperty lv2:isSideChain ;\n";

        // When the opening line is missing, listEnd is set to npos as well, so the single check
        // below covers both cases.
        const auto listStart = ttl.find (open);
        const auto listEnd = listStart == npos ? npos : ttl.find (close, listStart);
        if (listEnd == npos)
            throw Unexpected ("has no list of ports");

        const auto first = listStart + open.size();
        const auto body = ttl.substr (first, listEnd - first);

        std::vector<std::string> ports;
        // Splits the body on the separator into one string per port node. The last piece runs to
        // the end of the body.
        for (size_t from = 0;;)
        {
            const auto next = body.find (separator, from);
            ports.push_back (body.substr (from, next == npos ? npos : next - from));
            if (next == npos)
                break;
            from = next + separator.size();
        }

        std::vector<int> portsInGroup (facts.sidechainGroups.size(), 0);

        for (auto& port : ports)
        {
            if (port.find ("lv2:AudioPort") != npos)
            {
                // Only the exact known line is removed. Any other mention of connectionOptional
                // left in an audio port is an unknown form and throws.
                if (const auto at = port.find (optionalLine); at != npos)
                    port.erase (at, optionalLine.size());

                if (port.find ("connectionOptional") != npos)
                    throw Unexpected ("marks an audio port optional in a way this repair does not know:\n" + port);
            }

            for (size_t g = 0; g < facts.sidechainGroups.size(); ++g)
            {
                const auto groupLine = "\t\tpg:group plug:" + facts.sidechainGroups[g] + " ;\n";
                const auto at = port.find (groupLine);
                if (at == npos)
                    continue;

                // Ports are counted per group, and the line is added only if it is absent, so a
                // second run adds nothing.
                ++portsInGroup[g];
                if (port.find (sidechainLine) == npos)
                    port.insert (at + groupLine.size(), sidechainLine);
            }
        }

        // Each sidechain group from the facts must hold at least one port.
        for (size_t g = 0; g < facts.sidechainGroups.size(); ++g)
            if (portsInGroup[g] == 0)
                throw Unexpected ("has no port in the sidechain group plug:" + facts.sidechainGroups[g]);

        std::string joined;
        for (size_t i = 0; i < ports.size(); ++i)
            joined += (i == 0 ? "" : separator) + ports[i];

        // Only the port list body is replaced. The text around it stays byte for byte.
        ttl.replace (first, listEnd - first, joined);
    }
}

// Works on a copy, so when a pass throws, the caller gets no half-repaired text.
std::string Lv2DescriptionRepair::apply (const std::string& dspTtl, const Lv2DescriptionFacts& facts)
{
    auto ttl = dspTtl;
    repairLists (ttl, facts);
    repairPorts (ttl, facts);
    return ttl;
}
