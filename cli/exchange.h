// Reading and writing whole exchange files through the translator's reader,
// repository, header and writer classes.
#pragma once

#include "st_header.h"
#include "st_repository.h"

#include <map>
#include <memory>
#include <string>

class ZuntoExchange {
public:
    ZuntoExchange();
    ~ZuntoExchange();

    // Parses the file; false with error() set when it cannot be translated.
    // The instances read before a data error stay.
    bool read(const std::string& path);
    // Writes HEADER and DATA to the file; false with error() set when the
    // file cannot be opened or written completely.
    bool write(const std::string& path);

    const std::string& error() const { return error_; }
    std::string schema() const;
    size_t instanceCount() const { return repository_.elements().size(); }
    // Counts of the elements read: generic ones, complex instances, and by
    // entity name (a complex instance under its parts' names joined by "+").
    struct Census {
        size_t generic = 0;
        size_t complex = 0;
        std::map<std::string, size_t> entities;
    };
    Census census() const;
    double seconds() const { return seconds_; }

    St_Repository& repository() { return repository_; }
    St_Header& header() { return header_; }

private:
    St_Header header_;
    St_Repository repository_;
    std::string error_;
    double seconds_ = 0;
};
