// The host's import machine: how bodies of one kind of document are taken
// into another, and who is told of each entity a writer makes.
//
// Ways. For a pair of document types (the target's type first, the
// source's second, as TARVDocumentUtils::GetXType spells them) the host
// decides how the solid topology of a source body is imported: as topology
// (filterForTplgy), as trimmed faces (adapterForTplgyToTrim) or as wires
// (adapterForTplgyToWire); exactly one of the three answers true, or none
// for Zr_ImportWay::None. Every pair takes the topology way until a host
// sets another with setWay; an empty type text matches any type.
//
// Entity callbacks. A host observes the entities written for a kind
// ("TplgyBody", "TrimBody", "WireBody", "Face", "Edge", "Vertex",
// "WireEdge") from one pair of document types by registering an observer
// with setCallbackForEntity; fetchCallbackForEntity answers it, or an empty
// wrapper (whose calls do nothing) when none is registered.
//
// The machine is the host's process-wide configuration; reset forgets every
// way and observer set.
#pragma once

#include "TARVString.h"
#include "Zr_Observable.h"

enum class Zr_ImportWay { Topology, Trim, Wire, None };

class Zr_ImportMachine {
public:
    static bool filterForTplgy(const TARVString& target, const TARVString& source);
    static bool adapterForTplgyToTrim(const TARVString& target, const TARVString& source);
    static bool adapterForTplgyToWire(const TARVString& target, const TARVString& source);
    static Zr_ImportWay wayFor(const TARVString& target, const TARVString& source);
    static void setWay(const TARVString& target, const TARVString& source, Zr_ImportWay way);

    // flags: reserved, 0.
    static Zr_ObsWraper fetchCallbackForEntity(const char* kind, const TARVString& target, const TARVString& source,
                                               int flags);
    static void setCallbackForEntity(const char* kind, const TARVString& target, const TARVString& source,
                                     Zr_ObsWraper observer);
    static void reset();

private:
    Zr_ImportMachine() = default;
};
