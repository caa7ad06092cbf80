// TJournalHttpPeriodiqueSimple: a text journal of one file a day or a month,
// named after the local date ("yyyy-mm-dd" or "yyyy-mm") between the folder
// and the extension of its path, each line optionally preceded by the local
// time. TJournalHttpPeriodiqueSimpleJSON: its JSON flavour, one object a line
// whose first member "date" is the local time in ISO 8601 with its offset.
//
// Lines may come from several threads: the base's lock keeps each line whole
// in the file, and the file is chosen under it.
#pragma once

#include <cstdint>

#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"
#include "framework/traces/CustomJournal.h"
#include "framework/traces/HeureLocale.h"

namespace ql {

QL_RESOURCESTRING(JournalHttpPeriodiqueSimple_RS_TraceActivee, u"Trace activée")
QL_RESOURCESTRING(JournalHttpPeriodiqueSimple_RS_TraceDesactivee, u"Trace désactivée")

// The time stamp put in front of each line.
enum TypeHorodatageJournal : uint8_t {
  hjAucun = 0,   // the indented text alone
  hjLocal = 1,   // "dd/mm/yyyy hh:nn:ss:zzz : " then the indented text
  hjIso8601 = 2, // "yyyy-mm-ddThh:nn:ss.zzz" + "Z" or the local offset "+hh:mm", " : ", the indented text
};

class TJournalHttpPeriodiqueSimple : public TCustomJournal {
  QL_CLASSE(TJournalHttpPeriodiqueSimple, TCustomJournal)

 public:
  // AChemin: the folder followed by "/" and the extension with its dot
  // (".../Journaux/BlacklistageServeur/.log"). The journal starts inactive:
  // its creator switches it on. ATailleMaxMo: the size limit of its files
  // (0: none).
  TJournalHttpPeriodiqueSimple(String ANom, String AChemin, TypeHorodatageJournal AHorodatage, int32_t ATailleMaxMo);
  // The full form, options in order: AModeDuree 1 frees the journal with its
  // last reference; AQuotidien, one file a day (else a month);
  // AJournaliserActivation, "Trace activée"/"Trace désactivée" + ASuffixe
  // written when the state changes; AOption, passed to the base.
  TJournalHttpPeriodiqueSimple(String ANom, String AChemin, uint8_t AModeDuree, bool AQuotidien,
                               TypeHorodatageJournal AHorodatage, bool AJournaliserActivation, int32_t ATailleMaxMo,
                               uint8_t AOption, String ASuffixe = {});

  String GetTypeMime() override { return u"text/plain"; }
  // The file of the local date now: folder, "yyyy-mm-dd" (daily) or
  // "yyyy-mm" (monthly), extension.
  String GetNomFichier() override;
  // Records the state; with activation lines, a change writes its line
  // even when the journal has just been switched off.
  void SetActif(bool AValeur) override;

  // The clock of the time stamps and file names (nil: the system's). Set
  // before the first line.
  void SetHorloge(THorlogeUtc AHorloge) { FHorloge = std::move(AHorloge); }

  uint8_t GetModeDuree() const { return FModeDuree; }
  bool GetQuotidien() const { return FQuotidien; }
  TypeHorodatageJournal GetHorodatage() const { return FHorodatage; }
  bool GetJournaliserActivation() const { return FJournaliserActivation; }
  uint8_t GetOption() const { return FOption; }
  const String& GetSuffixe() const { return FSuffixe; }

 protected:
  void EcrireLigne(StringView ATexte) override;
  // The UTC timestamp now, on the journal's clock.
  int64_t Maintenant() const { return LireHorloge(FHorloge); }
  // The file of the local date of a UTC timestamp, as GetNomFichier.
  String NomFichierDe(int64_t AHorodatageUtcMs) const;

 private:
  THorlogeUtc FHorloge;
  const TypeHorodatageJournal FHorodatage;
  const uint8_t FModeDuree;
  const bool FQuotidien;
  const bool FJournaliserActivation;
  const uint8_t FOption;
  const String FSuffixe;
};

// One JSON object a line, "date" first. A plain line becomes
// {"date":…,"message":…}; an object written through EcrireJson keeps its
// members, after a "date" put first when it has none.
class TJournalHttpPeriodiqueSimpleJSON : public TJournalHttpPeriodiqueSimple {
  QL_CLASSE(TJournalHttpPeriodiqueSimpleJSON, TJournalHttpPeriodiqueSimple)

 public:
  // Time stamps of kind 2, no activation lines, no suffix.
  TJournalHttpPeriodiqueSimpleJSON(String ANom, String AChemin, uint8_t AModeDuree, bool AQuotidien,
                                   int32_t ATailleMaxMo, uint8_t AOption);

  void EcrireJson(TValeurJson AJson) override;

 protected:
  void EcrireLigne(StringView ATexte) override;
};

// The line of a JSON value, "date" (ADate) put first when it is an object
// without that member; an object without members gives {"date":"…"}.
// Texts that are not valid UTF-8 are written with U+FFFD.
String LigneJsonDatee(const TValeurJson& AJson, StringView ADate);

}  // namespace ql
