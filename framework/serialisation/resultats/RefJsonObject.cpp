#include "framework/serialisation/resultats/RefJsonObject.h"

#include <memory>
#include <string>
#include <string_view>

#include "framework/base/Exception.h"
#include "framework/base/ValeurJson.h"
#include "framework/serialisation/JSONUtilitaire.h"

namespace ql {

namespace {

// The compact JSON text in UTF-8. Text that is not valid UTF-8 (put in the
// object by its user) is written with replacement characters rather than
// refused.
std::string TexteJson(const IPtr<IRefJsonObject>& ARef) {
  return ARef->GetJsonObject()->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

TRefJsonObject::TRefJsonObject(TValeurJson* AJsonObject, bool APossede)
    : TImplemente(true), FJsonObject(AJsonObject), FPossede(APossede) {}

TRefJsonObject::~TRefJsonObject() {
  if (FPossede) delete FJsonObject;
}

IPtr<IRefJsonObject> CreerRefJsonObject(TValeurJson* AJsonObject, bool APossede) {
  if (AJsonObject == nullptr) return Creer<TRefJsonObject>(new TValeurJson(nlohmann::json::object()), true);
  if (!AJsonObject->is_object()) {
    if (APossede) delete AJsonObject;
    LeverErreurTranstypage();
  }
  return Creer<TRefJsonObject>(AJsonObject, APossede);
}

IPtr<IRefJsonObject> RefJsonObjectDepuisOctets(const std::vector<uint8_t>& AOctets) {
  if (AOctets.empty()) return nullptr;
  // Malformed data gives nil rather than raising; what lies too deep is not
  // built at all.
  std::unique_ptr<TValeurJson> valeur =
      AnalyserJsonBorne(std::string_view(reinterpret_cast<const char*>(AOctets.data()), AOctets.size()));
  if (!valeur) return CreerRefJsonObject(nullptr, true);
  if (!valeur->is_object()) LeverErreurTranstypage();
  return Creer<TRefJsonObject>(valeur.release(), true);
}

IPtr<IRefJsonObject> RefJsonObjectDepuisChaine(StringView ATexte) {
  const std::string utf8 = StringVersUtf8(ATexte);
  return RefJsonObjectDepuisOctets(std::vector<uint8_t>(utf8.begin(), utf8.end()));
}

std::vector<uint8_t> RefJsonObjectEnOctets(const IPtr<IRefJsonObject>& ARef) {
  if (!ARef) return {};
  const std::string texte = TexteJson(ARef);
  return std::vector<uint8_t>(texte.begin(), texte.end());
}

String RefJsonObjectEnChaine(const IPtr<IRefJsonObject>& ARef) {
  if (!ARef) return String();
  return Utf8VersString(TexteJson(ARef));
}

}  // namespace ql
