/*
 * Gives the element names and the fixed version and kind values one spelling as compile-time
 * strings. Changing a value makes existing files unreadable.
 */
#ifndef orvaTubeGraphFileFormat_h
#define orvaTubeGraphFileFormat_h

// The names of the ".tgx" tube-graph format, shared by its reader and writer (README.md describes
// the format).

namespace orva::tgx
{

constexpr const char * Root = "tubegraph";
// Compared as text by the reader, so "1.0" is refused.
constexpr const char * Version = "1";
// The reader refuses an edge that closes a cycle under this kind.
constexpr const char * KindTree = "tree";
// The reader assumes this kind when the attribute is absent.
constexpr const char * KindGraph = "graph";

constexpr const char * Geometry = "geometry";
constexpr const char * Origin = "origin";
constexpr const char * Spacing = "spacing";
constexpr const char * Direction = "direction";
constexpr const char * RootTube = "root";
constexpr const char * Vertices = "vertices";
constexpr const char * Vertex = "vertex";
constexpr const char * Edges = "edges";
constexpr const char * Edge = "edge";
constexpr const char * Element = "element";
constexpr const char * LabelGroups = "labelgroups";
constexpr const char * LabelGroup = "labelgroup";
constexpr const char * Label = "label";
constexpr const char * Tube = "tube";
constexpr const char * Annotations = "annotations";
constexpr const char * Annotation = "annotation";

} // namespace orva::tgx

#endif
