// Reading the JSON documents of the platform's small stores: hostile input,
// so the depth is bounded before anything is built and every missing or
// mistyped field is a damaged document, ErreurPlateforme(AOperation,
// ERROR_BADDB).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "platform/ErreurPlateforme.h"

namespace ql::platform {

[[noreturn]] inline void LeverDocumentJsonEndommage(const char* AOperation) {
  throw ErreurPlateforme(AOperation, ERROR_BADDB);
}

// The document of ATexte: an object, at most AProfondeurMax levels deep,
// whose "Format" field is the integer AFormat.
inline nlohmann::json LireDocumentJson(const std::string& ATexte, int AProfondeurMax, int64_t AFormat,
                                       const char* AOperation) {
  const auto limiterProfondeur = [&](int AProfondeur, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (AProfondeur > AProfondeurMax) LeverDocumentJsonEndommage(AOperation);
    return true;
  };
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(ATexte, limiterProfondeur);
  } catch (const nlohmann::json::exception&) {
    LeverDocumentJsonEndommage(AOperation);
  }
  if (!document.is_object()) LeverDocumentJsonEndommage(AOperation);
  const auto format = document.find("Format");
  if (format == document.end() || !format->is_number_integer() || format->get<int64_t>() != AFormat)
    LeverDocumentJsonEndommage(AOperation);
  return document;
}

inline const nlohmann::json& ChampDocumentJson(const nlohmann::json& AObjet, const char* ANom, const char* AOperation) {
  if (!AObjet.is_object()) LeverDocumentJsonEndommage(AOperation);
  const auto it = AObjet.find(ANom);
  if (it == AObjet.end()) LeverDocumentJsonEndommage(AOperation);
  return *it;
}

inline const std::string& TexteDocumentJson(const nlohmann::json& AObjet, const char* ANom, const char* AOperation) {
  const nlohmann::json& champ = ChampDocumentJson(AObjet, ANom, AOperation);
  if (!champ.is_string()) LeverDocumentJsonEndommage(AOperation);
  return champ.get_ref<const std::string&>();
}

}  // namespace ql::platform
