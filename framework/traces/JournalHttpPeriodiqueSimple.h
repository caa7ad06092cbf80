// TJournalHttpPeriodiqueSimple: a text journal of one file a day, named
// after the date (UTC) between the folder and the extension of its path,
// each line optionally preceded by the local time.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"
#include "framework/traces/CustomJournal.h"

namespace ql {

struct IGestionPeriodiciteJournal;

// The time stamp put in front of each line.
enum TypeHorodatageJournal : uint8_t {
  hjAucun = 0,   // the indented text alone
  hjLocal = 1,   // "dd/mm/yyyy hh:nn:ss:zzz : " then the indented text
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
  // AJournaliserActivation, activation and deactivation written as lines;
  // AOption, passed to the base; ASuffixe, appended to the activation texts.
  // For now the file period, the activation lines, the option and the
  // suffix are kept as given: every journal writes one file a day.
  TJournalHttpPeriodiqueSimple(String ANom, String AChemin, uint8_t AModeDuree, bool AQuotidien,
                               TypeHorodatageJournal AHorodatage, bool AJournaliserActivation, int32_t ATailleMaxMo,
                               uint8_t AOption, String ASuffixe = {});

  String GetTypeMime() override { return u"text/plain"; }
  // The file of today (UTC): folder, "yyyy-mm-dd", extension.
  String GetNomFichier() override;

  uint8_t GetModeDuree() const { return FModeDuree; }
  bool GetQuotidien() const { return FQuotidien; }
  TypeHorodatageJournal GetHorodatage() const { return FHorodatage; }
  bool GetJournaliserActivation() const { return FJournaliserActivation; }
  uint8_t GetOption() const { return FOption; }
  const String& GetSuffixe() const { return FSuffixe; }

 protected:
  void EcrireLigne(StringView ATexte) override;

 private:
  IPtr<IGestionPeriodiciteJournal> FPeriodicite;
  const TypeHorodatageJournal FHorodatage;
  const uint8_t FModeDuree;
  const bool FQuotidien;
  const bool FJournaliserActivation;
  const uint8_t FOption;
  const String FSuffixe;
};

}  // namespace ql
