/* Prints what an LV2 host reads, through lilv, from a plug-in's description: its ports
   and the entries of its parameters' lists, one per line, tab-separated.
     port   INDEX SYMBOL TYPE(audio|control|atom|other) DIRECTION(in|out) GROUP-NAME|- PROPERTIES|-
     entry  PARAMETER VALUE LABEL
   PROPERTIES are the port properties by their local names, comma-separated; PARAMETER is
   the parameter's URI without the plug-in's URI and ':' in front of it.
   lv2describe URI */
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/port-groups/port-groups.h>
#include <stdio.h>
#include <string.h>

/* The rdfs:label and rdf:value properties read from each list entry for the entry lines. */
#define RDFS_LABEL "http://www.w3.org/2000/01/rdf-schema#label"
#define RDF_VALUE "http://www.w3.org/1999/02/22-rdf-syntax-ns#value"

/* Returns the text after the last '#', so a property URI ending in #toggled prints as toggled; a
   URI without '#' is returned whole. */
static const char *localName(const LilvNode *node) {
    const char *uri = lilv_node_as_uri(node), *hash = strrchr(uri, '#');
    return hash ? hash + 1 : uri;
}

int main(int argc, char **argv) {
    /* Exit status 2 for wrong usage, 1 when the plug-in isn't found or an entry is malformed, 0
       otherwise. */
    if (argc != 2) { fprintf(stderr, "usage: lv2describe URI\n"); return 2; }
    LilvWorld *world = lilv_world_new();
    lilv_world_load_all(world);
    LilvNode *uri = lilv_new_uri(world, argv[1]);
    const LilvPlugin *plug = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    if (!plug) { fprintf(stderr, "no plug-in %s\n", argv[1]); return 1; }

    /* These URI nodes are built once and reused by every port and parameter query below. */
    LilvNode *audio = lilv_new_uri(world, LV2_CORE__AudioPort), *control = lilv_new_uri(world, LV2_CORE__ControlPort),
             *atom = lilv_new_uri(world, LV2_ATOM__AtomPort), *input = lilv_new_uri(world, LV2_CORE__InputPort),
             *group = lilv_new_uri(world, LV2_PORT_GROUPS__group), *name = lilv_new_uri(world, LV2_CORE__name),
             *writable = lilv_new_uri(world, LV2_PATCH__writable), *scalePoint = lilv_new_uri(world, LV2_CORE__scalePoint),
             *label = lilv_new_uri(world, RDFS_LABEL), *value = lilv_new_uri(world, RDF_VALUE);

    for (uint32_t i = 0, n = lilv_plugin_get_num_ports(plug); i < n; ++i) {
        const LilvPort *port = lilv_plugin_get_port_by_index(plug, i);
        /* Checked in this order, so a port typed as both audio and control reports audio. */
        const char *type = lilv_port_is_a(plug, port, audio) ? "audio" : lilv_port_is_a(plug, port, control) ? "control"
                         : lilv_port_is_a(plug, port, atom) ? "atom" : "other";
        LilvNode *portGroup = lilv_port_get(plug, port, group);
        /* The group column prints '-' unless the port names a group and that group has an
           lv2:name. */
        LilvNode *groupName = portGroup ? lilv_world_get(world, portGroup, name, NULL) : NULL;
        printf("port\t%u\t%s\t%s\t%s\t%s\t", i, lilv_node_as_string(lilv_port_get_symbol(plug, port)), type,
               lilv_port_is_a(plug, port, input) ? "in" : "out", groupName ? lilv_node_as_string(groupName) : "-");
        LilvNodes *properties = lilv_port_get_properties(plug, port);
        /* first stays 1 until a property prints, which gives commas only between names and '-' for
           a port with none. */
        int first = 1;
        LILV_FOREACH(nodes, p, properties) {
            printf("%s%s", first ? "" : ",", localName(lilv_nodes_get(properties, p)));
            first = 0;
        }
        printf("%s\n", first ? "-" : "");
        lilv_nodes_free(properties);
        lilv_node_free(groupName);
        lilv_node_free(portGroup);
    }

    /* The extra 1 drops the separator after the plug-in URI. Only the length is used; the prefix
       text itself is never compared. */
    size_t prefix = strlen(argv[1]) + 1;
    /* Every object of patch:writable on the plug-in counts as a parameter, and its lv2:scalePoint
       entries are listed. */
    LilvNodes *parameters = lilv_world_find_nodes(world, uri, writable, NULL);
    LILV_FOREACH(nodes, p, parameters) {
        const LilvNode *parameter = lilv_nodes_get(parameters, p);
        const char *id = lilv_node_as_uri(parameter);
        /* A parameter URI no longer than the prefix is printed in full. */
        id = strlen(id) > prefix ? id + prefix : id;
        LilvNodes *points = lilv_world_find_nodes(world, parameter, scalePoint, NULL);
        LILV_FOREACH(nodes, s, points) {
            const LilvNode *point = lilv_nodes_get(points, s);
            LilvNode *l = lilv_world_get(world, point, label, NULL), *v = lilv_world_get(world, point, value, NULL);
            /* One bad entry stops the program with status 1 partway through the output, after the
               earlier lines have already been printed. */
            if (!l || !v || !(lilv_node_is_float(v) || lilv_node_is_int(v))) {
                fprintf(stderr, "%s: a list entry without a label or a numeric value\n", id);
                return 1;
            }
            /* %.9g prints nine significant digits, enough for a float value to read back exactly. */
            printf("entry\t%s\t%.9g\t%s\n", id, lilv_node_as_float(v), lilv_node_as_string(l));
            lilv_node_free(l);
            lilv_node_free(v);
        }
        lilv_nodes_free(points);
    }
    lilv_nodes_free(parameters);
    lilv_world_free(world);
    return 0;
}
