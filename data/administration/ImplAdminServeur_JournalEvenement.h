// The operations journal: "JournalOperations.xml" in the journals' folder,
// with its oldest events moved into numbered previous journals beside it
// ("JournalOperations_<n>.xml") when it passes 2 x 500 events or 512000
// bytes; at most 49 previous journals are kept.
//
// The file always holds the bytes the DOM's whole save writes for the
// journal's document. An event is appended in place: its element, then the
// closing tags, written over the old closing tags and synced (fdatasync)
// before the call returns. The whole document is saved safely instead
// (temporary file, flush, rename) for the first event after a load, at a
// rotation, after a failed append, or when the file is not as last written.
// A writer killed during an append leaves the file cut inside its last event
// or its closing tags: the load keeps every complete event, closes the file
// again and saves it whole. A JOURNAL entry is used as a file name only when
// it reads "JournalOperations_<digits>.xml": a foreign entry is never deleted
// nor loaded. Pages are built into a document of their own, so reading pages
// never grows the journal's document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/application/I_DossiersApplication.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// What the journal takes from outside, replaceable in tests.
struct TDependancesJournalOperations {
  // The moment of an event, UTC milliseconds since 1601 (GetHorodatageUtcMs
  // when empty).
  std::function<int64_t()> Horloge;
  // Deletes a file, raising on failure (platform::SupprimerFichier when
  // empty).
  std::function<void(const std::string&)> SupprimerFichier;
};

class TAdminServeurJournalEvenement
    : public TImplemente<TObjetInterfacable, ISourceJournalEvenements, IAdminJournalEvenement> {
  QL_CLASSE(TAdminServeurJournalEvenement, TObjetInterfacable)

 public:
  static constexpr int32_t kEvenementsParMoitie = 500;
  static constexpr int32_t kNombreFichiersJournal = 50;
  static constexpr int64_t kSeuilTailleOctets = 512000;

  // The journals' folder is the application's data folder + "Journaux".
  explicit TAdminServeurJournalEvenement(IDossierSpecial& ADossiers, TDependancesJournalOperations ADependances = {});
  // ADossierJournaux is the journals' folder itself (the journal lives in
  // its "JournalOperations" sub-folder).
  explicit TAdminServeurJournalEvenement(StringView ADossierJournaux, TDependancesJournalOperations ADependances = {});

  // IAdminJournalEvenement
  void AjouterEvenement(const TCategoriesJournal& ACategories, int32_t ANiveau, StringView AMessage) override;
  void AjouterEvenementObjet(const TCategoriesJournal& ACategories, int32_t ANiveau,
                             const IPtr<IEvenementJournal>& AEvenement) override;
  void SetOffuscateur(const IPtr<IOffuscateur>& AOffuscateur) override;
  void SetExtracteur(const IPtr<IExtracteurJournalEvenement>& AExtracteur) override;
  String GetExtraction(const TDescripteurExtraction& ADescripteur) override;
  String GetNomFichier() override;
  String GetJournalXml(const TCategoriesJournal& ACategories, int32_t APage) override;
  TNoeudDOM GetNoeudJournal(const TCategoriesJournal& ACategories, int32_t APage) override;
  String EncadrerTexte(StringView ATexte) override;

  // ISourceJournalEvenements
  TDocumentDOM GetDocumentJournal(const TCategoriesJournal& ACategories, int32_t APage) override;
  TDocumentDOM GetDocumentExtraction(const TDescripteurExtraction& ADescripteur) override;

  // The DATE text of a moment in the local time zone:
  // "yyyy-mm-ddThh:nn:ss.zzz" then "+hh:mm", "-hh:mm" or "Z".
  static String FormaterDateJournal(int64_t AHorodatageUtcMs);
  // The number of a previous journal's file name, -1 unless the name reads
  // "JournalOperations_<digits>.xml" (the only names ever used as files).
  static int64_t NumeroJournalPrecedent(StringView ANom);

 private:
  void Initialiser(StringView ADossierJournaux);
  void ChargerJournal();
  void Enregistrer();
  // Appends the event AEvent, the last child of EVENTS, to the file; false
  // when it was not appended (the file's layout unknown, changed by another
  // writer, or a write failed).
  [[nodiscard]] bool AjouterAuFichier(const TNoeudDOM& AEvent);
  // Loads the journal file cut after its last complete event; false when no
  // such cut loads.
  [[nodiscard]] bool ChargerJournalTronque();
  void EcrireEvenement(const TCategoriesJournal& ACategories, int32_t ANiveau, StringView AMessage,
                       const IPtr<IEvenementJournal>& AEvenement);
  // Whether the rotation ran (the document may have changed beyond the new
  // event, so that it is saved whole).
  [[nodiscard]] bool VerifierRotation();
  bool PurgerJournauxPrecedents(int32_t ANombre);
  // The path of page APage (0: the journal itself), empty when there is none.
  std::string CheminPage(int32_t APage) const;
  bool PageExiste(int32_t APage) const;
  bool SupprimerSiPossible(const std::string& AChemin) const;

  TDependancesJournalOperations FDependances;
  TDocumentDOM FDocument;
  TNoeudDOM FEvents;
  std::string FNomFichier;
  std::string FDossierJournal;
  // The file's size when its bytes are known to be those of the document's
  // whole save, ready for an append; -1 otherwise.
  int64_t FTailleAjout = -1;
  TDocumentDOM FDocumentPage;
  IPtr<IOffuscateur> FOffuscateur;
  IPtr<IExtracteurJournalEvenement> FExtracteur;
};

}  // namespace ql
