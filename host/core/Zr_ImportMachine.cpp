#include "Zr_ImportMachine.h"

#include <string>
#include <vector>

namespace {

struct WayRow {
    TARVString target, source;
    Zr_ImportWay way;
};

struct CallbackRow {
    std::string kind;
    TARVString target, source;
    Zr_ObsWraper observer;
};

std::vector<WayRow>& ways() {
    static std::vector<WayRow> rows;
    return rows;
}

std::vector<CallbackRow>& callbacks() {
    static std::vector<CallbackRow> rows;
    return rows;
}

bool matches(const TARVString& pattern, const TARVString& type) { return pattern.isEmpty() || pattern == type; }

} // namespace

Zr_ImportWay Zr_ImportMachine::wayFor(const TARVString& target, const TARVString& source) {
    // The last row set for a pair wins.
    const auto& rows = ways();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (matches(it->target, target) && matches(it->source, source)) return it->way;
    return Zr_ImportWay::Topology;
}

bool Zr_ImportMachine::filterForTplgy(const TARVString& target, const TARVString& source) {
    return wayFor(target, source) == Zr_ImportWay::Topology;
}

bool Zr_ImportMachine::adapterForTplgyToTrim(const TARVString& target, const TARVString& source) {
    return wayFor(target, source) == Zr_ImportWay::Trim;
}

bool Zr_ImportMachine::adapterForTplgyToWire(const TARVString& target, const TARVString& source) {
    return wayFor(target, source) == Zr_ImportWay::Wire;
}

void Zr_ImportMachine::setWay(const TARVString& target, const TARVString& source, Zr_ImportWay way) {
    ways().push_back(WayRow{target, source, way});
}

Zr_ObsWraper Zr_ImportMachine::fetchCallbackForEntity(const char* kind, const TARVString& target,
                                                      const TARVString& source, int) {
    if (!kind) return Zr_ObsWraper();
    const auto& rows = callbacks();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->kind == kind && matches(it->target, target) && matches(it->source, source)) return it->observer;
    return Zr_ObsWraper();
}

void Zr_ImportMachine::setCallbackForEntity(const char* kind, const TARVString& target, const TARVString& source,
                                            Zr_ObsWraper observer) {
    if (kind) callbacks().push_back(CallbackRow{kind, target, source, std::move(observer)});
}

void Zr_ImportMachine::reset() {
    ways().clear();
    callbacks().clear();
}
