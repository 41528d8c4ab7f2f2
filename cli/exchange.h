// Reading an exchange file through a reader document as a host drives it
// (the exported entry point makes the document, its user options are
// processed, then the file handle is set and the header is loaded), and
// writing the document's HEADER and DATA back through the translator's
// writer.
#pragma once

#include "TARVDocument.h"
#include "TARVReferenceCount.h"
#include "st_assemblywalk.h"
#include "st_bodysummary.h"
#include "st_header.h"
#include "st_repository.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>
#include <memory>
#include <string>

class St_DocumentTag;

class ZuntoExchange {
public:
    // Makes the reader document (TARVStepCreateReaderDocument); the
    // translator must have started.
    ZuntoExchange();
    ~ZuntoExchange();
    ZuntoExchange(const ZuntoExchange&) = delete;
    ZuntoExchange& operator=(const ZuntoExchange&) = delete;

    // A reader document was made.
    bool ready() const { return doc_ != nullptr; }
    // Attaches a user option to the document, as a host does.
    void setUserOption(const TARVString& key, const TARVValue& value);
    // The document maps its user options onto the internal options; false
    // when one or more were not applied (each is warned of).
    bool processUserOptions();

    // Parses the file ("-": standard input, taken whole first); false with
    // error() set when it cannot be translated. The instances read before a
    // data error stay. With progress, a read that takes longer than a second
    // shows its progress on stderr.
    bool read(const std::string& path, bool progress = false);
    // Writes HEADER and DATA to the file ("-": standard output); false with
    // error() set when the file cannot be opened or written completely.
    bool write(const std::string& path, bool progress = false);

    // The error as the translator names it, and what the command line adds
    // to it (empty when it knows nothing more): the line of the record the
    // reader stopped in, the instance number, why a number is refused.
    const std::string& error() const { return error_; }
    const std::string& errorDetail() const { return detail_; }
    // The error and, in parentheses, its detail.
    std::string errorMessage() const { return detail_.empty() ? error_ : error_ + " (" + detail_ + ")"; }
    // The error in words, for people: "not a STEP file", "the file ends
    // inside the DATA section at line 6".
    std::string errorWords() const;
    std::string schema() const;
    size_t instanceCount() const { return repository().elements().size(); }
    // Counts of the elements read: generic ones, complex instances, and by
    // entity name (a complex instance under its parts' names joined by "+").
    struct Census {
        size_t generic = 0;
        size_t complex = 0;
        std::map<std::string, size_t> entities;
    };
    Census census() const;
    // The units of the first representation context that assigns units:
    // the length unit as the host file header names units ("Millimeter",
    // "Inch"; "Unknown" outside the host's table) and as the file names it,
    // metres per length unit and radians per plane-angle unit; found false
    // when no context assigns units.
    struct Units {
        bool found = false;
        std::string length;
        std::string lengthName;
        double lengthFactor = 0.0;
        double angleFactor = 0.0;
    };
    Units units() const;
    // Every PRODUCT: its id and name, decoded (UTF-8).
    std::vector<std::pair<std::string, std::string>> products() const;
    // The host file header the document filled, key by key in its order,
    // texts decoded (UTF-8); empty before a successful read.
    std::vector<std::pair<std::string, std::string>> fileHeader() const;
    // The bodies the document hands the host after its full load, in its
    // body-list order; false when the load fails.
    bool bodies(std::vector<St_BodySummary>& out);
    // The assembly tree the document hands the host through its assembly
    // stage; false when the load fails or the tree cannot be walked.
    bool tree(std::vector<St_AssemblyNode>& roots);
    double seconds() const { return seconds_; }

    // The reader document; null when none could be made or it was let go.
    St_DocumentTag* document() const { return doc_; }
    // Lets the reader document go (a conversion does once the host has
    // taken the bodies); the actions that read need a new exchange then.
    void releaseDocument();

    St_Repository& repository();
    const St_Repository& repository() const;
    St_Header& header();
    const St_Header& header() const;

private:
    // Opens the file read (or the bytes taken from standard input) afresh.
    std::FILE* openInput() const;
    // Sets the error detail from where a reading of the file stops.
    void describeFailure();
    // Sets the error detail from where the reader stopped (bytes taken).
    void describeStop(uint64_t stop, int readErrno, const St_Repository& read, bool inData);
    bool readStdin();

    // The file read, its name in messages, and standard input's bytes when
    // it is "-" with the stream the document reads them through (closed
    // after the document is let go).
    std::string path_;
    std::string shownName_;
    bool fromStdin_ = false;
    std::string stdinData_;
    std::FILE* stdinStream_ = nullptr;
    // Where the failed read stopped: in the DATA section, at the file's end.
    bool inData_ = false;
    bool atEnd_ = false;
    uint64_t endLine_ = 0;
    TARVReferenceHandle<TARVDocument> handle_;
    St_DocumentTag* doc_ = nullptr;
    // Stands in for the document's when none could be made.
    St_Header emptyHeader_;
    St_Repository emptyRepository_;
    std::string error_;
    std::string detail_;
    double seconds_ = 0;
};
