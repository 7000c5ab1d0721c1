// The scene builder's description language and its reverse, the dump.
//
// A description is plain text, one statement a line, in the words of the
// data tools' text formats (tools/common/text-words.h: "//" starts a
// comment). Numbers are decimal; angles in radians; times in seconds.
//
//   material NAME [id N]            starts a material (ids count from 0 unless given)
//     ambient R G B | diffuse R G B | specular R G B
//     shininess S | strength S | reserved F          (all 0 unless given)
//   object NAME material MAT [parent OBJ] [id N]
//                                   starts an object (ids count from 1 unless given);
//                                   MAT and OBJ are names or raw ids (parent -1 = top)
//     position X Y Z | rotation X Y Z                the pivot in the parent's frame
//     frame object|file             geometry below is in the object's own frame
//                                   (default) or already in the parent's frame, as stored
//     box X0 Y0 Z0 X1 Y1 Z1
//     slab X0 Y0 Z0 X1 Y1 Z1 NX NY         a box with its top and bottom in NX by NY tiles
//     geosphere RX RY RZ LEVEL             a faceted ball about the origin, 20 x 4^LEVEL faces
//     prism Z0 Z1 BEVEL X Y X Y X Y ...    a polygon, counter-clockwise seen from +z,
//                                          extruded from Z0 to Z1, top edge chamfered by BEVEL
//     text X Y Z0 Z1 HEIGHT BEVEL "WORD" [GAP]
//                                   block letters centred on (X, Y), cap height HEIGHT,
//                                   GAP apart (HEIGHT / 5 unless given)
//     vertex X Y Z | face A B C | triangle X Y Z X Y Z X Y Z
//                                   raw geometry: face indices count the object's vertex
//                                   and triangle corners from 0
//     poskey T X Y Z | rotkey T X Y Z      keys at T seconds (2000 steps a second),
//                                          in ascending time
//     poskeys FROM TO EVERY X0 Y0 Z0 X1 Y1 Z1 | rotkeys ...
//                                   keys every EVERY seconds from FROM to TO, the
//                                   values on a straight line between the two triples
//
// An object's raw vertices come first in the file, then each shape's in the
// order written. Every shape is a closed solid wound outward; raw triangles
// must agree in winding with their neighbours and, if they close a solid,
// face outward. The scene must also pass CheckScene.
#pragma once

#include <string>

#include "Base/System/FlatEngine/ffl-format.h"

// Builds a scene from a description. On a fault: false, the fault's text
// and the line it concerns (0 for the scene as a whole: a parent cycle, a
// hierarchy too deep, no object).
bool BuildScene(const std::string& text, SceneFile& scene, int& faultLine, std::string& fault);

// A description that builds the same file again byte for byte: raw vertices
// in the stored frame, raw ids.
std::string DumpScene(const SceneFile& scene);
