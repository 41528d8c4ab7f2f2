// A writer document made through the exported entry point, bodies with a
// shape representation to hand it, and the texts of what it saves.
#pragma once

#include "TARVFile.h"
#include "TARVOptions.h"
#include "TARVReferenceCount.h"
#include "st_document.h"
#include "st_shaperep.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace savetest {

// A body that answers a shape representation without being one of its
// items; the test owns it, the saved document owns the representation.
class SavedBody : public St_BodyTag {
public:
    explicit SavedBody(St_BrepShapeRep* rep) : rep_(rep) {}
    bool isFree() const override { return true; }
    void GetDocumentName(TARVString& out) const override { out = TARVString(); }
    St_BrepShapeRep* getBrep() const override { return rep_; }

private:
    St_BrepShapeRep* rep_;
};

// A folder of its own under the temporary folder, removed with its files.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/zunto-docsave-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~TempDir() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The values of the date and time records and the header's time stamp
// masked, so that two saves compare equal.
inline std::string maskTimes(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(';', at);
        std::string record = text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        at = end == std::string::npos ? text.size() : end + 1;
        auto maskNumbers = [&](const char* entity) {
            const size_t e = record.find(entity);
            if (e == std::string::npos) return;
            // Each run of digits becomes one "9"; instance numbers stay.
            std::string masked = record.substr(0, record.find('(', e));
            for (size_t i = masked.size(); i < record.size();) {
                const bool digit = record[i] >= '0' && record[i] <= '9';
                if (!digit || (i > 0 && record[i - 1] == '#')) {
                    const bool reference = record[i] == '#';
                    masked += record[i++];
                    if (reference)
                        while (i < record.size() && record[i] >= '0' && record[i] <= '9') masked += record[i++];
                    continue;
                }
                while (i < record.size() && record[i] >= '0' && record[i] <= '9') ++i;
                masked += '9';
            }
            for (const char* sense : {".AHEAD.", ".BEHIND."}) {
                const size_t found = masked.find(sense);
                if (found != std::string::npos) masked.replace(found, std::strlen(sense), ".S.");
            }
            record = masked;
        };
        maskNumbers("CALENDAR_DATE(");
        maskNumbers("LOCAL_TIME(");
        maskNumbers("COORDINATED_UNIVERSAL_TIME_OFFSET(");
        if (record.find("FILE_NAME(") != std::string::npos) {
            // FILE_NAME('name','time stamp',...): the second string.
            const size_t a = record.find("','");
            const size_t b = a == std::string::npos ? a : record.find('\'', a + 3);
            if (b != std::string::npos) record.replace(a + 3, b - a - 3, "T");
        }
        out += record;
    }
    return out;
}

// The record "#n=..." of the text (without the ";"), empty when none.
inline std::string record(const std::string& text, int n) {
    const std::string head = "#" + std::to_string(n) + "=";
    size_t at = 0;
    while ((at = text.find(head, at)) != std::string::npos) {
        if (at == 0 || text[at - 1] == '\n') {
            const size_t end = text.find(";\n", at);
            return text.substr(at, end - at);
        }
        at += head.size();
    }
    return std::string();
}

// The independent kernel, when it is installed.
inline std::string peerPath() {
    const char* env = std::getenv("ZUNTO_PEER");
    std::string p = env && *env ? env : "/tmp/zunto-peer/peer";
    return access(p.c_str(), X_OK) == 0 ? p : std::string();
}

// The writer document, released at the end of the test.
class WriterDocument {
public:
    WriterDocument() {
        TARVDocument* d = nullptr;
        EXPECT_EQ(TARVStepCreateWriterDocument(&d), 0);
        handle_ = TARVReferenceHandle<TARVDocument>(d);
    }
    St_DocumentTag* operator->() const { return static_cast<St_DocumentTag*>(handle_.get()); }
    St_DocumentTag& operator*() const { return *static_cast<St_DocumentTag*>(handle_.get()); }
    TARVDocument* host() const { return handle_.get(); }

private:
    TARVReferenceHandle<TARVDocument> handle_;
};

// Sets an option for the life of the object and puts its value back.
class OptionValue {
public:
    OptionValue(const char* key, const TARVValue& v) : option_(TARVInternalOptionManager::GetOption(TARVString(key))) {
        EXPECT_NE(option_, nullptr) << key;
        if (!option_) return;
        saved_ = option_->Value();
        option_->SetValue(v);
    }
    ~OptionValue() {
        if (option_) option_->SetValue(saved_);
    }
    OptionValue(const OptionValue&) = delete;
    OptionValue& operator=(const OptionValue&) = delete;

private:
    TARVOption* option_;
    TARVValue saved_;
};

} // namespace savetest
