// The controller's list of statistics-log providers, in the order they were
// added. Once a day the export task has it transfer the previous day's files:
// each file is copied to a temporary file and encrypted into an archive of
// its own (TChiffrementArchive) under the export folder, the list's
// sub-folder and the provider's folder, named after the file with an "s"
// appended. The transfer never raises: each provider's last error goes to
// the operations journal. Closing the list lets every provider go.
//
// Providers come and go from the threads that make and free them: the list
// is locked while it is read or changed, never while a provider is called.
#pragma once

#include <cstdint>
#include <vector>

#include "data/utilitaires/I_FournisseurFichierTemporaireApplicatif.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"

namespace ql {

QL_RESOURCESTRING(ListeFournisseurLogStatistiques_RS_CreationRepertoireImpossible,
                  u"Impossible de créer le répertoire %s")
QL_RESOURCESTRING(ListeFournisseurLogStatistiques_RS_CopieTemporaireImpossible,
                  u"Impossible de copier le fichier dans un fichier temporaire (%s)")
QL_RESOURCESTRING(ListeFournisseurLogStatistiques_RS_PrefixeErreur, u"TransfererLogHier : %s")

// The category and the level of the transfer's errors in the operations
// journal.
inline constexpr char16_t kCategorieErreurTransfertLog[] = u"BASE";
inline constexpr int32_t kNiveauErreurTransfertLog = 2;

class TListeFournisseurLogStatistiques : public TImplemente<TObjetInterfacable, IListeFournisseurLogStatistiques> {
  QL_CLASSE(TListeFournisseurLogStatistiques, TObjetInterfacable)

 public:
  TListeFournisseurLogStatistiques(IPtr<IDossierSpecial> ADossiers, IPtr<IAdminJournalEvenement> AJournal,
                                   IPtr<IFournisseurFichierTemporaireApplicatif> AFichiersTemporaires,
                                   IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> AChiffrement,
                                   String ASousDossierExport, uint8_t AProduit);

  void Ajouter(const IPtr<IFournisseurLogStatistiques>& AFournisseur) override;
  void Retirer(const IPtr<IFournisseurLogStatistiques>& AFournisseur) override;
  void Vider() override;
  int32_t GetNombre() override;
  // Raises EArgumentOutOfRangeException out of the list.
  IPtr<IFournisseurLogStatistiques> GetFournisseur(int32_t AIndice) override;
  void TransfererLogHier(StringView ADossierExport, int32_t ANbJours) override;
  // Lets every provider and service go; the list stays empty afterwards.
  void Fermer();

  std::vector<IPtr<IFournisseurLogStatistiques>> Fournisseurs();
  const String& SousDossierExport() const { return FSousDossierExport; }
  uint8_t Produit() const { return FProduit; }

 private:
  platform::TMutex FVerrou;
  std::vector<IPtr<IFournisseurLogStatistiques>> FFournisseurs QL_GARDE_PAR(FVerrou);
  IPtr<IDossierSpecial> FDossiers;
  IPtr<IAdminJournalEvenement> FJournal;
  IPtr<IFournisseurFichierTemporaireApplicatif> FFichiersTemporaires;
  IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> FChiffrement;
  const String FSousDossierExport;
  const uint8_t FProduit;
};

}  // namespace ql
