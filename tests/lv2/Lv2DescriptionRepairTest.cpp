// The framework's LV2 description put right: list values in the parameter's own units,
// no audio port a host may leave unconnected, sidechain ports marked as such.

#include <gtest/gtest.h>

#include "Lv2DescriptionRepair.h"

#include <cstdlib>
#include <functional>

namespace
{
    // A description in the form the framework's helper writes it, cut down to a list of
    // three, a float, an on/off switch, a main input pair, a sidechain pair, an output and
    // the framework's own control ports.
    const std::string written = R"(@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .
@prefix plug:  <https://example.com/p:> .

plug:character
	a lv2:Parameter ;
	rdfs:label "Character" ;
	rdfs:range atom:Float ;
	lv2:default 1 ;
	lv2:minimum -1 ;
	lv2:maximum 2	 ;
	lv2:portProperty lv2:enumeration ;
	lv2:scalePoint [
		rdfs:label "Soft" ;
		rdf:value 0 ;
	], [
		rdfs:label "Half" ;
		rdf:value 0.5 ;
	], [
		rdfs:label "Hard" ;
		rdf:value 1 ;
	] .

plug:gain
	a lv2:Parameter ;
	rdfs:label "Gain" ;
	rdfs:range atom:Float ;
	lv2:default 0 ;
	lv2:minimum -24 ;
	lv2:maximum 24 .

plug:clip
	a lv2:Parameter ;
	rdfs:label "Clip" ;
	rdfs:range atom:Float ;
	lv2:default 1 ;
	lv2:minimum 0 ;
	lv2:maximum 1	 ;
	lv2:portProperty lv2:enumeration , lv2:toggled ;
	lv2:scalePoint [
		rdfs:label "Off" ;
		rdf:value 0 ;
	], [
		rdfs:label "On" ;
		rdf:value 1 ;
	] .

plug:input_group_2
	a pg:InputGroup ;
	lv2:name "Sidechain" ;
	lv2:symbol "input_group_2" .

<https://example.com/p>
	a lv2:Plugin ;
	lv2:port [
		a lv2:InputPort , lv2:AudioPort ;
		lv2:index 0 ;
		lv2:symbol "audio_in_1" ;
		lv2:name "Audio In 1" ;
		pg:group plug:input_group_1 ;
		lv2:designation <http://lv2plug.in/ns/ext/port-groups#left> ;
	] , [
		a lv2:InputPort , lv2:AudioPort ;
		lv2:index 1 ;
		lv2:symbol "audio_in_2" ;
		lv2:name "Audio In 2" ;
		pg:group plug:input_group_1 ;
		lv2:designation <http://lv2plug.in/ns/ext/port-groups#right> ;
	] , [
		a lv2:InputPort , lv2:AudioPort ;
		lv2:index 2 ;
		lv2:symbol "audio_in_3" ;
		lv2:name "Audio In 3" ;
		pg:group plug:input_group_2 ;
		lv2:portProperty lv2:connectionOptional ;
		lv2:designation <http://lv2plug.in/ns/ext/port-groups#left> ;
	] , [
		a lv2:InputPort , lv2:AudioPort ;
		lv2:index 3 ;
		lv2:symbol "audio_in_4" ;
		lv2:name "Audio In 4" ;
		pg:group plug:input_group_2 ;
		lv2:portProperty lv2:connectionOptional ;
		lv2:designation <http://lv2plug.in/ns/ext/port-groups#right> ;
	] , [
		a lv2:OutputPort , lv2:AudioPort ;
		lv2:index 4 ;
		lv2:symbol "audio_out_1" ;
		lv2:name "Audio Out 1" ;
		pg:group plug:output_group_1 ;
	] , [
		a lv2:OutputPort , lv2:ControlPort ;
		lv2:designation lv2:latency ;
		lv2:symbol "latency" ;
		lv2:index 5 ;
		lv2:portProperty lv2:reportsLatency , lv2:integer , lv2:connectionOptional , pprop:notOnGUI ;
	] , [
		a lv2:InputPort , lv2:ControlPort ;
		lv2:designation lv2:enabled ;
		lv2:symbol "enabled" ;
		lv2:index 6 ;
		lv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;
	] ;
	opts:supportedOption
		bufs:maxBlockLength .
)";

    // The facts the plug-in would report for the fixture. The character list differs from the
    // written one: Soft is -1 not 0, Hard is 2 not 1, and Half stays 0.5. The clip list matches as
    // written, and input_group_2 is the one sidechain group. Other tests reach these by index, so
    // the order matters.
    Lv2DescriptionFacts factsOfTheFixture()
    {
        Lv2DescriptionFacts facts;
        // lists[0] is the character list and lists[1] is the clip list. The value and refusal
        // tests change entries at these positions.
        facts.lists = { { "character", { { "Soft", -1.0f }, { "Half", 0.5f }, { "Hard", 2.0f } } },
                        { "clip", { { "Off", 0.0f }, { "On", 1.0f } } } };
        facts.sidechainGroups = { "input_group_2" };
        return facts;
    }

    // Replaces only the first occurrence of from. If from is missing, a non-fatal failure names it
    // and the text comes back unchanged, so a fixture edit that no longer matches shows up as a
    // failure rather than as a case that quietly tests nothing.
    std::string replaced (std::string text, const std::string& from, const std::string& to)
    {
        const auto at = text.find (from);
        EXPECT_NE (at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace (at, from.size(), to);
    }
}

TEST (Lv2DescriptionRepair, PutsRightListValuesAndSidechainPortsAndNothingElse)
{
    auto expected = written;
    // The search takes in the label line and the tab indent, so only the value under Soft matches.
    // The same applies to Hard, whose "rdf:value 1" text also appears under On, and which must
    // stay.
    expected = replaced (expected, "\"Soft\" ;\n\t\trdf:value 0 ;", "\"Soft\" ;\n\t\trdf:value -1 ;");
    expected = replaced (expected, "\"Hard\" ;\n\t\trdf:value 1 ;", "\"Hard\" ;\n\t\trdf:value 2 ;");
    // In each port of input_group_2, the lone connectionOptional property becomes isSideChain. The
    // designation is part of the search, so the left and right ports are each matched once. The
    // main input ports carry no such property and are not touched.
    for (const auto* side : { "left", "right" })
        expected = replaced (expected,
                             "\t\tpg:group plug:input_group_2 ;\n"
                             "\t\tlv2:portProperty lv2:connectionOptional ;\n"
                             "\t\tlv2:designation <http://lv2plug.in/ns/ext/port-groups#" + std::string (side),
                             "\t\tpg:group plug:input_group_2 ;\n"
                             "\t\tlv2:portProperty lv2:isSideChain ;\n"
                             "\t\tlv2:designation <http://lv2plug.in/ns/ext/port-groups#" + std::string (side));

    const auto repaired = Lv2DescriptionRepair::apply (written, factsOfTheFixture());

    // Whole-string equality means nothing else may change. That includes the stray tab after the
    // maximum values and the formatting of every untouched statement.
    EXPECT_EQ (repaired, expected);
    // The framework's control ports check for a missing buffer and stay optional.
    EXPECT_NE (repaired.find ("lv2:integer , lv2:connectionOptional"), std::string::npos);
    EXPECT_NE (repaired.find ("lv2:toggled , lv2:connectionOptional"), std::string::npos);
}

TEST (Lv2DescriptionRepair, ARepairedDescriptionIsLeftAsItIs)
{
    const auto once = Lv2DescriptionRepair::apply (written, factsOfTheFixture());
    // A second pass sees values that already match the facts and ports already marked isSideChain,
    // and must return the text unchanged.
    EXPECT_EQ (Lv2DescriptionRepair::apply (once, factsOfTheFixture()), once);
}

TEST (Lv2DescriptionRepair, ValuesAreWrittenAsTurtleNumbersThatReadBackExactly)
{
    struct Case
    {
        float value;
        const char* text;
    };

    // Each value comes with the exact text expected in the output. -0.0f is written "0". 1/3 needs
    // nine significant digits to read back as the same float. 2e7 is written without an exponent,
    // and 1e-5 with one.
    const Case cases[] = { { 0.0f, "0" }, { -0.0f, "0" }, { 3.0f, "3" }, { -36.0f, "-36" }, { 0.25f, "0.25" },
                           { 1.0f / 3.0f, "0.333333343" }, { 2.0e7f, "20000000" }, { 1.0e-5f, "9.99999975e-06" } };

    for (const auto& c : cases)
    {
        auto facts = factsOfTheFixture();
        // Only clip's On entry varies, so each case checks the text of a single rdf:value.
        facts.lists[1].entries[1].value = c.value;

        const auto repaired = Lv2DescriptionRepair::apply (written, facts);
        // The search includes the label line before the number and the " ;" and newline after it,
        // so a longer number that merely starts with c.text does not match.
        const auto entry = "\"On\" ;\n\t\trdf:value " + std::string (c.text) + " ;\n";

        EXPECT_NE (repaired.find (entry), std::string::npos) << c.text;
        // Checks the expected text itself: strtof gives back the same float. -0.0f compares equal
        // to 0.0f, so "0" passes for both zeros.
        EXPECT_EQ (std::strtof (c.text, nullptr), c.value) << c.text;
    }
}

// A description that does not agree with the plug-in, or that is not in the form the
// repair knows, stops the build instead of shipping a description half put right.
TEST (Lv2DescriptionRepair, RefusesADescriptionItCannotPutRight)
{
    struct Case
    {
        const char* what;
        // A change to the written description and a change to the facts. Each case changes only
        // one side.
        std::function<std::string (std::string)> description;
        std::function<void (Lv2DescriptionFacts&)> facts;
    };

    const auto same = [] (std::string text) { return text; };
    const auto asIs = [] (Lv2DescriptionFacts&) {};

    // Entries in another order: Soft becomes X and then Hard becomes Soft, giving X, Half, Soft
    // against the facts' Soft, Half, Hard. Entry counts and list presence are varied on the facts
    // side. For example, erasing character from the facts leaves a written list that the plug-in
    // does not have.
    const Case cases[] = {
        { "a label the plug-in does not give",
          [] (std::string t) { return replaced (t, "\"Half\"", "\"Medium\""); }, asIs },
        { "entries in another order",
          [] (std::string t) { return replaced (replaced (t, "\"Soft\"", "\"X\""), "\"Hard\"", "\"Soft\""); }, asIs },
        { "fewer entries than the plug-in has", same,
          [] (Lv2DescriptionFacts& f) { f.lists[0].entries.push_back ({ "Harder", 3.0f }); } },
        { "more entries than the plug-in has", same,
          [] (Lv2DescriptionFacts& f) { f.lists[0].entries.pop_back(); } },
        { "a list the plug-in does not have", same,
          [] (Lv2DescriptionFacts& f) { f.lists.erase (f.lists.begin()); } },
        { "no statement for a listed parameter", same,
          [] (Lv2DescriptionFacts& f) { f.lists.push_back ({ "missing", { { "A", 0.0f }, { "B", 1.0f } } }); } },
        { "an entry without a value",
          [] (std::string t) { return replaced (t, "\t\trdf:value 0.5 ;\n", ""); }, asIs },
        { "no port in a sidechain group", same,
          [] (Lv2DescriptionFacts& f) { f.sidechainGroups.push_back ("input_group_3"); } },
        { "an audio port made optional in another form",
          [] (std::string t) {
              // The port keeps connectionOptional but inside a list with isSideChain. This is not
              // the lone form the repair rewrites.
              return replaced (t, "\t\tlv2:portProperty lv2:connectionOptional ;\n\t\tlv2:designation <http://lv2plug.in/ns/ext/port-groups#left>",
                               "\t\tlv2:portProperty lv2:connectionOptional , lv2:isSideChain ;\n\t\tlv2:designation <http://lv2plug.in/ns/ext/port-groups#left>");
          },
          asIs },
        { "no list of ports",
          [] (std::string t) { return replaced (t, "\tlv2:port [\n", "\tlv2:ports [\n"); }, asIs },
    };

    for (const auto& c : cases)
    {
        // Fresh facts for each case, so one case's change cannot leak into the next.
        auto facts = factsOfTheFixture();
        c.facts (facts);
        // A refusal is the Unexpected exception. Any other outcome, including a returned string,
        // fails the case.
        EXPECT_THROW (Lv2DescriptionRepair::apply (c.description (written), facts), Lv2DescriptionRepair::Unexpected)
            << c.what;
    }
}

TEST (Lv2DescriptionRepair, AListTheFrameworkLeftOutIsNoFault)
{
    // The framework writes no list for a parameter with a thousand steps or more.
    auto facts = factsOfTheFixture();
    // The facts list gain, but the written gain statement has no scale points. The repair must
    // accept this and leave gain's statement as written.
    facts.lists.push_back ({ "gain", { { "-24", -24.0f }, { "24", 24.0f } } });

    const auto repaired = Lv2DescriptionRepair::apply (written, facts);
    // Gain's statement still ends at its maximum with a full stop, so no list or enumeration was
    // added to it.
    EXPECT_NE (repaired.find ("lv2:minimum -24 ;\n\tlv2:maximum 24 .\n"), std::string::npos);
}
