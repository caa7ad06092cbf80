// Reading the JSON documents of the platform's small stores: hostile input,
// so the depth is bounded before anything is built and every missing or
// mistyped field is a damaged document, ErreurPlateforme(AOperation,
// ERROR_BADDB).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

[[noreturn]] inline void LeverDocumentJsonEndommage(const char* AOperation) {
  throw ErreurPlateforme(AOperation, ERROR_BADDB);
}

// True when no value or name of the JSON text ATexte lies inside more than
// AProfondeurMax arrays and objects; read in one pass, nothing built. A text
// that is not JSON answers as its brackets say (the parser refuses it next).
// The parser's own depth callback is not used: it looks through the whole
// enclosing array at the end of each object, which makes a long array of
// objects quadratic.
inline bool ProfondeurJsonAuPlus(std::string_view ATexte, int AProfondeurMax) {
  int ouverts = 0;
  bool dansTexte = false;
  bool echappement = false;
  for (const char c : ATexte) {
    if (dansTexte) {
      if (echappement)
        echappement = false;
      else if (c == '\\')
        echappement = true;
      else if (c == '"')
        dansTexte = false;
      continue;
    }
    switch (c) {
      case ' ': case '\t': case '\n': case '\r': case ',': case ':':
        break;
      case '}': case ']':
        if (ouverts > 0) --ouverts;
        break;
      default:
        // A value or a name starts, or goes on, inside `ouverts` levels.
        if (ouverts > AProfondeurMax) return false;
        if (c == '{' || c == '[')
          ++ouverts;
        else if (c == '"')
          dansTexte = true;
    }
  }
  return true;
}

// The document of ATexte: an object, at most AProfondeurMax levels deep,
// whose "Format" field is the integer AFormat.
inline nlohmann::json LireDocumentJson(const std::string& ATexte, int AProfondeurMax, int64_t AFormat,
                                       const char* AOperation) {
  if (!ProfondeurJsonAuPlus(ATexte, AProfondeurMax)) LeverDocumentJsonEndommage(AOperation);
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(ATexte);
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
