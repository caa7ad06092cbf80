#include "web/ConteneurProjetsHttp.h"

#include "framework/base/ListeChaines.h"

namespace ql {

String TConteneurProjetsHttp::CleProjet(StringView AIdentifiantProjet, bool AEnProduction) {
  String cle(AIdentifiantProjet);
  if (!AEnProduction) cle += kSuffixeDebug;
  return cle;
}

void TConteneurProjetsHttp::AjouterProjet(StringView AIdentifiantProjet, std::unique_ptr<TProjetHttp> AProjet,
                                          bool AAvecConstructionProjetDebug) {
  if (!AProjet) return;
  const bool production = AProjet->EstProjetProd();
  std::unique_ptr<TProjetHttp>& place = FProjets[CleProjet(AIdentifiantProjet, production)];
  place = std::move(AProjet);
  if (!production && !AAvecConstructionProjetDebug) return;
  TStringList erreurs;
  place->Construire(erreurs);
  if (erreurs.Count() == 0) return;
  String entree;
  for (int i = 0; i < erreurs.Count(); ++i) entree += erreurs[i] + u"\r\n";
  FErreursChargement.push_back(std::move(entree));
}

bool TConteneurProjetsHttp::ExisteProjet(StringView AIdentifiantProjet, bool AEnProduction) const {
  return FProjets.contains(CleProjet(AIdentifiantProjet, AEnProduction));
}

TProjetHttp* TConteneurProjetsHttp::GetProjet(StringView AIdentifiantProjet, bool AEnProduction) const {
  const auto trouve = FProjets.find(CleProjet(AIdentifiantProjet, AEnProduction));
  return trouve == FProjets.end() ? nullptr : trouve->second.get();
}

void TConteneurProjetsHttp::ArreterServeur() {
  for (const auto& [cle, projet] : FProjets)
    for (const IPtr<IFichierVirtuelProjetHttp>& fichier : projet->GetFichiersVirtuels())
      if (fichier) fichier->ViderCache();
}

String TConteneurProjetsHttp::MessageErreursChargement(bool AViderMessages) {
  String texte;
  for (const String& entree : FErreursChargement) texte += entree + u"\r\n";
  if (AViderMessages) FErreursChargement.clear();
  return texte;
}

void TConteneurProjetsHttp::AfficherMessage(const String& ATitre, const String& AMessage) const {
  if (FCallbackMessage) FCallbackMessage(ATitre, AMessage);
}

}  // namespace ql
