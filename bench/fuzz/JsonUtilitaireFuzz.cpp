// Fuzz target of the JSON utilities on outside text, as the HTTP layer reads
// a web client's request: TJSONUtilitaire::Parse, then every getter on the
// members it finds (nested objects and arrays included, by dotted paths),
// then ToStr and Parse of what it wrote. Nothing may raise; a crash, a
// sanitizer report, a leak, deep recursion or an allocation beyond the
// input's size is a fault. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/fuzz/GrainesFuzz.h"
#include "framework/serialisation/JSONUtilitaire.h"

namespace {

using ql::String;
using ql::TJSONUtilitaire;
using TJson = TJSONUtilitaire::TJson;

void Lire(TJson* AObjet, const String& AChemin, int AProfondeur) {
  if (AObjet == nullptr || AProfondeur > 40) return;
  for (auto& [cle, valeur] : AObjet->items()) {
    const String nom = (AChemin.empty() ? String() : AChemin + u".") + ql::Utf8VersString(cle);
    String texte;
    int32_t entier = 0;
    uint32_t cardinal = 0;
    bool booleen = false;
    TJson* trouve = nullptr;
    ql::TypeHttpVariable type = ql::TypeHttpCategorie;
    static_cast<void>(TJSONUtilitaire::GetString(AObjet, ql::Utf8VersString(cle), texte, 3));
    static_cast<void>(TJSONUtilitaire::GetString(AObjet, ql::Utf8VersString(cle), texte, -1));
    static_cast<void>(TJSONUtilitaire::GetInteger(AObjet, ql::Utf8VersString(cle), entier));
    static_cast<void>(TJSONUtilitaire::GetCardinal(AObjet, ql::Utf8VersString(cle), cardinal));
    static_cast<void>(TJSONUtilitaire::GetBoolean(AObjet, ql::Utf8VersString(cle), booleen));
    static_cast<void>(TJSONUtilitaire::GetStringBrute(AObjet, ql::Utf8VersString(cle), texte));
    static_cast<void>(TJSONUtilitaire::GetVariable(AObjet, ql::Utf8VersString(cle), ql::TypeHttpString, texte));
    static_cast<void>(TJSONUtilitaire::GetTypeVariable(&valeur, type));
    if (TJSONUtilitaire::GetTableau(AObjet, ql::Utf8VersString(cle), trouve)) {
      static_cast<void>(TJSONUtilitaire::GetTableauListeInteger(trouve));
      static_cast<void>(TJSONUtilitaire::GetTableauListeString(trouve));
      for (TJson* item : TJSONUtilitaire::GetItemsObject(trouve)) Lire(item, String(), AProfondeur + 1);
    }
    if (TJSONUtilitaire::GetObjet(AObjet, ql::Utf8VersString(cle), trouve)) Lire(trouve, String(), AProfondeur + 1);
    // The same member through the dotted path from the top.
    static_cast<void>(TJSONUtilitaire::GetStringNative(AObjet, nom, texte));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  const auto graine = [](const std::string& ATexte) { return std::vector<uint8_t>(ATexte.begin(), ATexte.end()); };
  ql::fuzz::EcrireGraines(
      *AArgc, *AArgv,
      {{"requete", graine(R"({"action":"enregistrer","projet":{"id":12,"nom":"Atelier \u00e9t\u00e9",)"
                          R"("variables":[{"_T":3,"V":"texte"},{"_T":20,"V":-5},{"_T":23,"V":"<b>brut</b>"}],)"
                          R"("liste":[1,2,3],"drapeaux":{"actif":true,"visible":false}}})")},
       {"profond", graine(R"({"a":{"b":{"c":{"d":[[[{"e":"f\r\ng"}]]]}}}})")}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const String texte = ql::Utf8VersString(std::string_view(reinterpret_cast<const char*>(AData), ATaille));
  std::unique_ptr<ql::TValeurJson> objet = TJSONUtilitaire::Parse(texte);
  if (!objet) return 0;
  Lire(objet.get(), String(), 0);
  const String ecrit = TJSONUtilitaire::ToStr(objet.get());
  // What is written parses back, unless a string was not UTF-8 (empty).
  if (!ecrit.empty() && !TJSONUtilitaire::Parse(ecrit)) __builtin_trap();
  TJSONUtilitaire::AddPair(objet.get(), u"a.b.c", std::make_unique<ql::TValeurJson>(1));
  return 0;
}
