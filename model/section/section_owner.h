#pragma once
// What a section and its rate items ask of the document that holds them.
// Sections sit below documents: the document (TKvDocument) implements this
// interface, so nothing of the section layer includes a document header.
// A section is given its document through InheritCoefficients and keeps it
// as both its Owner and this interface.

#include <string>

namespace orven {

class Parametr;
class TClassifierList;
class TCollectionRasc;
class THProperties;
class TKvDocument;

class TSectionOwner {
 public:
  virtual ~TSectionOwner() = default;

  // The document itself, as a section's Owner names it; null for an owner
  // that is no document (a stand-in of the section layer's own tests).
  virtual TKvDocument* OwnerDocument() = 0;
  virtual const TKvDocument* OwnerDocument() const = 0;
  // Its id (GUID text without braces).
  virtual const std::string& OwnerId() const = 0;
  // The top document of its tree (itself for a root).
  virtual TSectionOwner& OwnerRoot() = 0;
  // The coefficient set its sections inherit, with the individual norms.
  virtual const THProperties& OwnerCoefficients() const = 0;
  // The classifier list the document keeps (a root keeps the project's).
  virtual TClassifierList& OwnerClassifiers() = 0;
  // The codes text of the first (1) or second (2) active classifier that
  // loaded classifier sets append to.
  virtual std::string& OwnerClassifierCodes(int which) = 0;
  // Fills `table` with the global variables the document's options keep,
  // evaluated. Throws EReadError when their stored block is damaged.
  virtual void LoadStoredVariables(Parametr& table) const = 0;
  // The document's collection of rate items, loaded on first use; null when
  // it has none (not a local estimate). Throws what loading throws.
  virtual TCollectionRasc* OwnerCollection() = 0;
};

}  // namespace orven
