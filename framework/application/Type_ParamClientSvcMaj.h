// The settings of an update-service client: whether and when the update
// service installs new versions of the program.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "framework/base/Chaine.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_ENUMERATION(TypeOptionSvcMaj,
               osmMajAutomatique,   // updates are applied automatically
               osmMajHeureFixe,     // at a fixed hour
               osmDerniereVersion)  // always the latest version
// One byte, bit n for value n, inside records as on the link.
using TypeOptionsSvcMaj = TSetOfOctet<TypeOptionSvcMaj>;

struct TypeParamClientSvcMaj {
  TypeOptionsSvcMaj OptionsMaj;
  // Minutes after local midnight, 0 to 1439.
  int32_t HeureMaj = 0;
  // Install updates automatically when the program starts.
  bool MajDemarrage = false;

  // The element "TypeParamClientSvcMajV1" of the settings file, under
  // ANoeud: found or appended, then its attributes "MajAutomatique",
  // "MajHeureFixe", "MajDerniereVersion" (one per option) and "MajDemarrage"
  // set to "-1" or "0", and "HeureMaj" to the hour in decimal.
  inline void SerialiserDansXml(const platform::TNoeudXml& ANoeud) const;
  // False, the record untouched, when ANoeud has no such element. Otherwise
  // the options are those whose attribute reads as true ("-1", any number
  // but 0, "True" in any case), the hour a decimal integer; a value that
  // does not convert raises EConvertError.
  inline bool DeserialiserDepuisXml(const platform::TNoeudXml& ANoeud);

  friend bool operator==(const TypeParamClientSvcMaj&, const TypeParamClientSvcMaj&) = default;
};
QL_ARTICLE(TypeParamClientSvcMaj, OptionsMaj, HeureMaj, MajDemarrage)

// The names of the settings element.
namespace detail_param_svcmaj {

inline constexpr std::string_view kElementParamClientSvcMaj = "TypeParamClientSvcMajV1";
inline constexpr std::string_view kAttributHeureMajSvcMaj = "HeureMaj";
inline constexpr std::string_view kAttributMajDemarrageSvcMaj = "MajDemarrage";

// The attribute of each option, in the order of the enumeration.
inline constexpr std::string_view kAttributsOptionsSvcMaj[] = {"MajAutomatique", "MajHeureFixe",
                                                              "MajDerniereVersion"};
static_assert(std::size(kAttributsOptionsSvcMaj) == osmDerniereVersion + 1);

inline std::string BooleenSvcMajEnUtf8(bool AValeur) { return StringVersUtf8(BooleenEnChaine(AValeur)); }

inline String AttributParamSvcMaj(const platform::TNoeudXml& AElement, std::string_view ANom) {
  return Utf8VersString(AppelerPlateforme([&] { return AElement.Attribut(ANom); }));
}

}  // namespace detail_param_svcmaj

inline void TypeParamClientSvcMaj::SerialiserDansXml(const platform::TNoeudXml& ANoeud) const {
  using namespace detail_param_svcmaj;
  AppelerPlateforme([&] {
    platform::TNoeudXml parent = ANoeud;
    platform::TNoeudXml element = parent.PremierElement(kElementParamClientSvcMaj);
    if (!element) element = parent.AjouterEnfant(parent.Document().CreerElement(kElementParamClientSvcMaj));
    for (uint8_t option = 0; option < std::size(kAttributsOptionsSvcMaj); ++option) {
      element.SetAttribut(kAttributsOptionsSvcMaj[option],
                          BooleenSvcMajEnUtf8(OptionsMaj.Contient(static_cast<TypeOptionSvcMaj>(option))));
    }
    element.SetAttribut(kAttributHeureMajSvcMaj, std::to_string(HeureMaj));
    element.SetAttribut(kAttributMajDemarrageSvcMaj, BooleenSvcMajEnUtf8(MajDemarrage));
  });
}

inline bool TypeParamClientSvcMaj::DeserialiserDepuisXml(const platform::TNoeudXml& ANoeud) {
  using namespace detail_param_svcmaj;
  const platform::TNoeudXml element =
      AppelerPlateforme([&] { return ANoeud.PremierElement(kElementParamClientSvcMaj); });
  if (!element) return false;
  TypeOptionsSvcMaj options;
  for (uint8_t option = 0; option < std::size(kAttributsOptionsSvcMaj); ++option) {
    if (ChaineEnBooleen(AttributParamSvcMaj(element, kAttributsOptionsSvcMaj[option])))
      options.Inclure(static_cast<TypeOptionSvcMaj>(option));
  }
  OptionsMaj = options;
  HeureMaj = ChaineEnEntier(AttributParamSvcMaj(element, kAttributHeureMajSvcMaj));
  MajDemarrage = ChaineEnBooleen(AttributParamSvcMaj(element, kAttributMajDemarrageSvcMaj));
  return true;
}

}  // namespace ql
