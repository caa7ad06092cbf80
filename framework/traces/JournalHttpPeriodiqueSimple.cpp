/*
 * Writes lines to a file of the local day or month, with an optional local time in front, in plain
 * text or as one JSON object a line. Both classes build the whole line, then pass it to the base's
 * EcrireTexte. EcrireLigne does not test whether the journal is active, which SetActif relies on;
 * EcrireJson tests it itself. Exceptions met while building or writing a line are caught, so the
 * line is lost and the caller goes on.
 */
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

TJournalHttpPeriodiqueSimple::TJournalHttpPeriodiqueSimple(String ANom, String AChemin,
                                                           TypeHorodatageJournal AHorodatage, int32_t ATailleMaxMo)
    : TJournalHttpPeriodiqueSimple(std::move(ANom), std::move(AChemin), 1, true, AHorodatage, false, ATailleMaxMo, 0) {}

TJournalHttpPeriodiqueSimple::TJournalHttpPeriodiqueSimple(String ANom, String AChemin, uint8_t AModeDuree,
                                                           bool AQuotidien, TypeHorodatageJournal AHorodatage,
                                                           bool AJournaliserActivation, int32_t ATailleMaxMo,
                                                           uint8_t AOption, String ASuffixe)
    : TCustomJournal(std::move(ANom), std::move(AChemin), tfjParNom, AModeDuree == 1, false, ATailleMaxMo, 0),
      FHorodatage(AHorodatage),
      FModeDuree(AModeDuree),
      FQuotidien(AQuotidien),
      FJournaliserActivation(AJournaliserActivation),
      FOption(AOption),
      FSuffixe(std::move(ASuffixe)) {}

String TJournalHttpPeriodiqueSimple::GetNomFichier() {
  return NomFichierDe(Maintenant());
}

String TJournalHttpPeriodiqueSimple::NomFichierDe(int64_t AHorodatageUtcMs) const {
  const TypeSystemTime t = SystemTimeLocal(AHorodatageUtcMs);
  const String periode =
      FQuotidien ? Format(u"%.4d-%.2d-%.2d", t.wYear, t.wMonth, t.wDay) : Format(u"%.4d-%.2d", t.wYear, t.wMonth);
  // No separator is added here: the folder must already end with "/". For 15 January 2026 the
  // period is "2026-01-15" in a daily journal and "2026-01" in a monthly one.
  return Dossier() + periode + Extension();
}

void TJournalHttpPeriodiqueSimple::SetActif(bool AValeur) {
  // Read before the base changes the state, so that a line is written only on a real change.
  const bool ancien = GetActif();
  TCustomJournal::SetActif(AValeur);
  if (!FJournaliserActivation || ancien == AValeur) return;
  const String texte =
      ChargerChaineRessource(AValeur ? JournalHttpPeriodiqueSimple_RS_TraceActivee
                                     : JournalHttpPeriodiqueSimple_RS_TraceDesactivee) +
      FSuffixe;
  EcrireLigne(texte);  // the raw write: the deactivation line too
}

void TJournalHttpPeriodiqueSimple::EcrireLigne(StringView ATexte) {
  try {
    switch (FHorodatage) {
      case hjAucun:
        EcrireTexte(EspacesIndentation() + String(ATexte));
        break;
      case hjLocal:
        EcrireTexte(Format(u"%s : %s%s", HorodatageLigneLocale(Maintenant()), EspacesIndentation(), ATexte));
        break;
      // hjIso8601, and any value outside the enumeration.
      default:
        EcrireTexte(Format(u"%s : %s%s", HorodatageIso8601Local(Maintenant()), EspacesIndentation(), ATexte));
        break;
    }
  } catch (...) {
    // A journal line never fails its writer.
  }
}

TJournalHttpPeriodiqueSimpleJSON::TJournalHttpPeriodiqueSimpleJSON(String ANom, String AChemin, uint8_t AModeDuree,
                                                                   bool AQuotidien, int32_t ATailleMaxMo,
                                                                   uint8_t AOption)
    : TJournalHttpPeriodiqueSimple(std::move(ANom), std::move(AChemin), AModeDuree, AQuotidien, hjIso8601, false,
                                   ATailleMaxMo, AOption) {}

namespace {

std::string TexteJsonJournal(const nlohmann::json& AValeur) {
  // Compact output escapes line breaks inside texts, so a value stays on one line; the replace
  // handler keeps invalid UTF-8 from raising.
  return AValeur.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

String LigneJsonDatee(const TValeurJson& AJson, StringView ADate) {
  const std::string texte = TexteJsonJournal(AJson);
  // An array, a plain value or an object with its own "date" is written unchanged.
  if (!AJson.is_object() || AJson.contains("date")) return Utf8VersString(texte);
  const std::string date = TexteJsonJournal(nlohmann::json(StringVersUtf8(ADate)));
  // An object without members has nothing to follow "date": no comma then.
  if (AJson.empty()) return Utf8VersString("{\"date\":" + date + "}");
  // Joined as text so that "date" comes first whatever order the value keeps its members in. The
  // substr drops the outer braces: {"a":1} has 7 characters, and the 5 from position 1 are "a":1.
  return Utf8VersString("{\"date\":" + date + "," + texte.substr(1, texte.size() - 2) + "}");
}

void TJournalHttpPeriodiqueSimpleJSON::EcrireLigne(StringView ATexte) {
  try {
    // The text is serialised as a JSON string, its quotes and line breaks escaped; the indentation
    // is not added.
    const std::string ligne = "{\"date\":" +
                              TexteJsonJournal(nlohmann::json(StringVersUtf8(HorodatageIso8601Local(Maintenant())))) +
                              ",\"message\":" + TexteJsonJournal(nlohmann::json(StringVersUtf8(ATexte))) + "}";
    EcrireTexte(Utf8VersString(ligne));
  } catch (...) {
    // A journal line never fails its writer.
  }
}

void TJournalHttpPeriodiqueSimpleJSON::EcrireJson(TValeurJson AJson) {
  if (!GetActif()) return;
  try {
    EcrireTexte(LigneJsonDatee(AJson, HorodatageIso8601Local(Maintenant())));
  } catch (...) {
    // A journal line never fails its writer.
  }
}

}  // namespace ql
