#include "controller/journaux/ListeFournisseurLogStatistiques.h"

#include <algorithm>

namespace ql {

TListeFournisseurLogStatistiques::TListeFournisseurLogStatistiques(
    IPtr<IDossierSpecial> ADossiers, IPtr<IAdminJournalEvenement> AJournal,
    IPtr<IFournisseurFichierTemporaireApplicatif> AFichiersTemporaires,
    IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> AChiffrement, String ASousDossierExport, uint8_t AProduit)
    : TImplemente(true),
      FDossiers(std::move(ADossiers)),
      FJournal(std::move(AJournal)),
      FFichiersTemporaires(std::move(AFichiersTemporaires)),
      FChiffrement(std::move(AChiffrement)),
      FSousDossierExport(std::move(ASousDossierExport)),
      FProduit(AProduit) {}

void TListeFournisseurLogStatistiques::Ajouter(const IPtr<IFournisseurLogStatistiques>& AFournisseur) {
  if (AFournisseur) FFournisseurs.push_back(AFournisseur);
}

void TListeFournisseurLogStatistiques::Retirer(const IPtr<IFournisseurLogStatistiques>& AFournisseur) {
  const auto trouve = std::find(FFournisseurs.begin(), FFournisseurs.end(), AFournisseur);
  if (trouve != FFournisseurs.end()) FFournisseurs.erase(trouve);
}

void TListeFournisseurLogStatistiques::Fermer() {
  FFournisseurs.clear();
  FChiffrement = nullptr;
  FFichiersTemporaires = nullptr;
  FJournal = nullptr;
  FDossiers = nullptr;
}

}  // namespace ql
