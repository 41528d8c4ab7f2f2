// The conversion a host runs: the reader document reads IN, its B-rep read
// stage is walked into the host's in-memory model, the reader document is
// let go, a writer document imports the model through its B-rep write stage
// and saves OUT.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ZuntoExchange;

struct ZuntoConversion {
    bool ok = false;
    // What failed, in words; empty on success.
    std::string error;
    // Read: bodies the host took, and their distinct faces, edges and
    // vertices.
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
};

// Reads IN through x (which holds the reader document and its user
// options), converts and writes OUT ("-": standard output).
ZuntoConversion ZuntoConvert(ZuntoExchange& x, const std::string& in, const std::string& out, bool progress);
