#pragma once
// A project window as the normative-base window sees it: records the rates
// and messages it is handed.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "normbase/basewindow/estimate_targets.h"

namespace orven {

class FakeEstimate : public TEstimateTarget {
 public:
  FakeEstimate(int kind, std::string caption) : kind_(kind), caption_(std::move(caption)) {}
  int GetCurrentDocumentKind() const override { return kind_; }
  std::string GetCaptionText() const override { return caption_; }
  int AddNormFromBase(const TAddNormRequest& r, std::int32_t& id) override {
    added.push_back(r);
    if (refuse) return 0;
    id = 100 + static_cast<std::int32_t>(added.size());
    return 1;
  }
  std::intptr_t Send(int message, std::intptr_t wparam, std::intptr_t lparam) override {
    sent.emplace_back(message, wparam, lparam);
    return message == kMsgPaste ? pasteAnswer : 0;
  }
  void Activate() override { ++activations; }

  int kind_;
  std::string caption_;
  bool refuse = false;
  std::intptr_t pasteAnswer = 2;
  std::vector<TAddNormRequest> added;
  std::vector<std::tuple<int, std::intptr_t, std::intptr_t>> sent;
  int activations = 0;
};

}  // namespace orven
