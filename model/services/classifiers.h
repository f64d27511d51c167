#pragma once
// The user classifiers a document owns. Their working lives in the
// classifier subsystem, which installs a factory at start-up; the defaults
// stand for a project without classifiers (mode 0, nothing pending).

#include <functional>
#include <memory>

#include "core/util/service_slot.h"

namespace orven {

class TKvDocument;

// Classifier values of one estimate object, optionally chained to a parent
// set (the edited set of a document is chained to its stored one).
class TClassifierSet {
 public:
  virtual ~TClassifierSet() = default;
};

// The user classifiers of a project (meaningful on the root document).
class TClassifierList {
 public:
  virtual ~TClassifierList() = default;

  // 0 none, 1 one active classifier, 2 two.
  virtual int Mode() const { return 0; }
  // Changes wait to be stored.
  virtual bool HasPendingChanges() const { return false; }
  // Deletes from the projects database the rows of classifiers removed from
  // the project.
  virtual void ApplyRemovals() {}
};

class TClassifierServices {
 public:
  virtual ~TClassifierServices() = default;
  virtual std::unique_ptr<TClassifierList> CreateList(TKvDocument& /*owner*/) {
    return std::make_unique<TClassifierList>();
  }
  // `parent` may be null.
  virtual std::unique_ptr<TClassifierSet> CreateSet(TKvDocument& /*owner*/, TClassifierSet* /*parent*/) {
    return std::make_unique<TClassifierSet>();
  }
};

TServiceSlot<TClassifierServices>& ClassifierServicesSlot();
inline TClassifierServices& ClassifierServices() { return ClassifierServicesSlot().Get(); }
using TClassifierServicesScope = TServiceScope<TClassifierServices, &ClassifierServicesSlot>;

}  // namespace orven
