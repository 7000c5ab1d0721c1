// Triangle meshes for the scene builder: boxes, extruded polygons with an
// optional chamfered top edge, and the check that a solid's triangles are
// wound outward.
//
// Winding: the engine takes a face's normal as (b - a) x (c - a) and draws a
// face whose corners run counter-clockwise on the screen, which is the side
// that normal points to. So every triangle of a solid is written with that
// normal pointing away from the solid's inside.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Base/System/FlatEngine/ffl-format.h"
#include "Base/System/point.h"

// Vertices and faces in one object's own frame.
struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<SceneFace> faces;
};

// An axis-aligned box between two corners (any order). False when it is flat.
bool AddBox(Mesh& mesh, Vector3 a, Vector3 b, std::string& fault);

// The outline (a simple polygon in the xy plane, counter-clockwise seen from
// +z, no three consecutive corners on one line) extruded from z0 up to z1.
// With bevel > 0 the top edge is chamfered: the walls stop bevel below z1 and
// slanted faces lead in by bevel to a smaller top. False with a fault when the
// outline is not usable or the bevel does not fit.
bool AddPrism(Mesh& mesh, const std::vector<Point2>& outline, float z0, float z1, float bevel, std::string& fault);

// Twice the signed area of a polygon: positive when counter-clockwise.
double TwiceArea(const std::vector<Point2>& polygon);

// Splits a simple counter-clockwise polygon into counter-clockwise triangles
// (ear clipping): corner index triples. False when no ear is found (the
// polygon crosses itself or runs clockwise).
bool Triangulate(const std::vector<Point2>& polygon, std::vector<SceneFace>& triangles);

// Checks faces[first..] of a mesh, vertices welded by their exact positions:
// no edge runs twice in one direction (neighbours agree in winding), and if
// every edge has its partner (a closed solid) the enclosed volume is positive,
// so the normals point outward. An open set of triangles (a test fixture) is
// only checked for agreement.
bool CheckWinding(const Mesh& mesh, size_t firstFace, std::string& fault);

// A box from (x0, y0, z0) to (x1, y1, z1) whose top and bottom are split into
// nx by ny tiles (walls split to match): big flat faces in small pieces, so
// that the painter's sort by a face's mean depth keeps them behind what
// stands on them.
bool AddSlab(Mesh& mesh, Vector3 a, Vector3 b, int32_t nx, int32_t ny, std::string& fault);

// A faceted ball: an icosahedron whose triangles are split in four `level`
// times, pushed out to the ellipsoid of radii (rx, ry, rz) about the origin.
// It is turned by fixed odd angles first, so that no corner lies on the z
// axis (water objects divide by a vertex's distance from it).
bool AddGeosphere(Mesh& mesh, Vector3 radii, int32_t level, std::string& fault);
