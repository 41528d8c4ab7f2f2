// A translation context: the host's link between the document it reads
// (input) and the document it writes (output).
//
// Making a converter sets itself as the translation context of both
// documents and holds a reference to each; destroying it clears the context
// of each document that still names it, then lets the documents go. Either
// document may be null. Documents are counted objects (made with new, or
// marked SetOwnedOutside by an owner that deletes them itself): the last
// reference let go deletes a document nobody else holds. A converter is not
// copied.
//
// The assembly context is set while the host translates the parts of an
// assembly (each part through a converter of its own); null otherwise. The
// converter does not own it.
//
// The document factory makes the documents of a translation by type name;
// the converter does not own it (null: the translation makes none).
// CreateDefinitionContext opens the context of one definition's translation
// inside this one (the part and assembly documents of an assembly
// translation): it names this converter as its parent, lends its factory and
// an assembly context of its own; it dies with its owner and must not
// outlive the converter.
#pragma once

#include "QELMResult.h"
#include "TARVReferenceCount.h"

#include <memory>

class TARVConverter;
class TARVDocument;

// What a part translation knows of the assembly translation around it.
class TARVAssemblyContext {
public:
    explicit TARVAssemblyContext(TARVConverter* parent = nullptr) : parent_(parent) {}
    // The converter of the whole assembly; null when not known.
    TARVConverter* GetParentConverter() const { return parent_; }

private:
    TARVConverter* parent_;
};

class TARVString;

// Makes documents by type name.
class TARVDocumentFactory {
public:
    virtual ~TARVDocumentFactory() = default;
    // A new document without reference, reading or writing; NotDone and null
    // for a type the factory does not make.
    virtual QELMResult CreateDocument(const TARVString& type, bool writer, TARVDocument*& document) = 0;
};

class TARVDefinitionContext {
public:
    explicit TARVDefinitionContext(TARVConverter* parent) : parent_(parent), assembly_(parent) {}
    TARVConverter* GetParentConverter() const { return parent_; }
    TARVAssemblyContext* GetAssemblyContext() { return &assembly_; }
    // The parent's factory; null when there is none.
    TARVDocumentFactory* GetDocumentFactory() const;

private:
    TARVConverter* parent_;
    TARVAssemblyContext assembly_;
};

class TARVConverter {
public:
    TARVConverter(TARVDocument* input, TARVDocument* output);
    ~TARVConverter();
    TARVConverter(const TARVConverter&) = delete;
    TARVConverter& operator=(const TARVConverter&) = delete;

    TARVDocument* GetInputDocument() const { return input_.get(); }
    TARVDocument* GetOutputDocument() const { return output_.get(); }

    TARVAssemblyContext* GetAssemblyContext() const { return assembly_; }
    void SetAssemblyContext(TARVAssemblyContext* context) { assembly_ = context; }

    TARVDocumentFactory* GetDocumentFactory() const { return factory_; }
    void SetDocumentFactory(TARVDocumentFactory* factory) { factory_ = factory; }
    std::unique_ptr<TARVDefinitionContext> CreateDefinitionContext() {
        return std::make_unique<TARVDefinitionContext>(this);
    }

private:
    TARVReferenceHandle<TARVDocument> input_;
    TARVReferenceHandle<TARVDocument> output_;
    TARVAssemblyContext* assembly_ = nullptr;
    TARVDocumentFactory* factory_ = nullptr;
};
