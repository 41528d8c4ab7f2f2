// The conversion a host runs: the reader document reads IN; when its
// assembly stage places components the tree is walked into the host's
// in-memory model (each part's bodies in a document of its own), else its
// B-rep and selection-set stages are; the reader document is let go; a
// writer document imports the model through its assembly write stage, or
// its B-rep and selection-set write stages, and saves OUT.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ZuntoExchange;

struct ZuntoConversion {
    bool ok = false;
    // What failed, in words; empty on success.
    std::string error;
    // The file's assembly tree was carried (its parts written once each and
    // placed), not its bodies alone.
    bool tree = false;
    // Read: bodies the host took (of a tree: each part's once), and their
    // distinct faces, edges and vertices.
    int bodies = 0, faces = 0, edges = 0, vertices = 0;
    // Of those bodies, faces, edges and vertices: how many carry a colour,
    // and a layer, that the options let the writer copy.
    int coloured = 0, layered = 0;
    // Written: the importer summary's items in its order.
    std::vector<std::pair<std::string, long long>> written;
    // The write stage's result code.
    unsigned importResult = 0;
    // Warnings fired while the model was taken and written.
    size_t warnings = 0;
    // Wall seconds of each step: the parse; the full load and the host's
    // model taken from it (the reader released); the host's model made STEP
    // entities; the save.
    struct {
        double parse = 0, hostModel = 0, entities = 0, save = 0;
    } seconds;
};

// Reads IN through x (which holds the reader document and its user
// options), converts and writes OUT ("-": standard output).
ZuntoConversion ZuntoConvert(ZuntoExchange& x, const std::string& in, const std::string& out, bool progress);
