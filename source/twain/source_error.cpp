/*
 * Turns a condition code into the text a user sees and records failures in the shared source
 * status. ConditionText looks the code up in a fixed table. ShowSourceError puts a handler's
 * prefix in front of that text, trims the result and passes it to the installed teller, owned by
 * the last owner window. FailWithBox and FailSilently both store the code in source_state.status
 * before returning TWRC_FAILURE; only FailWithBox also shows it.
 */
#include "twain/source_error.h"

#include <string>

#include "twain/source_state.h"

namespace {

constexpr const char* kConditionTexts[] = {
    "Success message from detailed error request ??",
    "Bummer error.",
    "Low Memory Condition encountered, free up some memory and try again.",
    "No Data Source found error.",
    "Source is connected to max possible apps.",
    "An operation error just occurred.",
    "Bad capabilities error.",
    nullptr,
    nullptr,
    "Bad protocol error.",
    "Bad value error.",
    "DG DAT MSG is out of expected sequence.",
};

constexpr std::size_t kMaxBoxText = 134;

SourceErrorTeller source_error_teller = nullptr;

}  // namespace

const char* ConditionText(TW_UINT16 condition) {
  // A code past the end of the table and a code on a null slot both fall through to the
  // unknown-value text.
  if (condition < std::size(kConditionTexts) && kConditionTexts[condition] != nullptr) {
    return kConditionTexts[condition];
  }
  return "Unknown Error value in condition code.";
}

void InstallSourceErrorTeller(SourceErrorTeller teller) { source_error_teller = teller; }

void ShowSourceError(const char* prefix, TW_UINT16 condition) {
  // With no teller installed nothing is built or shown, though FailWithBox has already stored the
  // condition code.
  if (source_error_teller == nullptr) return;
  std::string text = prefix;
  text += ConditionText(condition);
  // The prefix and the condition text together are cut to kMaxBoxText bytes.
  if (text.size() > kMaxBoxText) text.resize(kMaxBoxText);
  source_error_teller(source_state.owner_window, text);
}

TW_UINT16 FailWithBox(const char* prefix, TW_UINT16 condition) {
  source_state.status.ConditionCode = condition;
  ShowSourceError(prefix, condition);
  return TWRC_FAILURE;
}

TW_UINT16 FailSilently(TW_UINT16 condition) {
  source_state.status.ConditionCode = condition;
  return TWRC_FAILURE;
}
