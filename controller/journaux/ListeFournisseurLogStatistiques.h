// The controller's list of statistics-log providers. For now it keeps the
// providers in the order they were added and what it will export their files
// with (the special folders, the operations journal for its errors, the
// temporary files, the certificate-key access, the export's sub-folder and
// the writer product); it transfers no file yet. Closing it lets every
// provider go.
#pragma once

#include <cstdint>
#include <vector>

#include "data/utilitaires/I_FournisseurFichierTemporaireApplicatif.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"

namespace ql {

class TListeFournisseurLogStatistiques : public TImplemente<TObjetInterfacable, IListeFournisseurLogStatistiques> {
  QL_CLASSE(TListeFournisseurLogStatistiques, TObjetInterfacable)

 public:
  TListeFournisseurLogStatistiques(IPtr<IDossierSpecial> ADossiers, IPtr<IAdminJournalEvenement> AJournal,
                                   IPtr<IFournisseurFichierTemporaireApplicatif> AFichiersTemporaires,
                                   IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> AChiffrement,
                                   String ASousDossierExport, uint8_t AProduit);

  void Ajouter(const IPtr<IFournisseurLogStatistiques>& AFournisseur) override;
  void Retirer(const IPtr<IFournisseurLogStatistiques>& AFournisseur) override;
  // Lets every provider and service go; the list stays empty afterwards.
  void Fermer();

  const std::vector<IPtr<IFournisseurLogStatistiques>>& Fournisseurs() const { return FFournisseurs; }
  const String& SousDossierExport() const { return FSousDossierExport; }
  uint8_t Produit() const { return FProduit; }

 private:
  std::vector<IPtr<IFournisseurLogStatistiques>> FFournisseurs;
  IPtr<IDossierSpecial> FDossiers;
  IPtr<IAdminJournalEvenement> FJournal;
  IPtr<IFournisseurFichierTemporaireApplicatif> FFichiersTemporaires;
  IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> FChiffrement;
  const String FSousDossierExport;
  const uint8_t FProduit;
};

}  // namespace ql
