#include "web/ConteneurProjetsHttp.h"

#include "framework/base/ListeChaines.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "web/DeclarationProjetHttp.h"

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

bool TConteneurProjetsHttp::EstCleActive(const String& ACle, const TProjetHttp& AProjet) const {
  if (AProjet.EstProjetProd()) return FEnProduction;
  return !FEnProduction || !FProjets.contains(ACle.substr(0, ACle.size() - std::size(kSuffixeDebug) + 1));
}

std::vector<const TProjetHttp*> TConteneurProjetsHttp::ProjetsActifs() const {
  std::vector<const TProjetHttp*> actifs;
  for (const auto& [cle, projet] : FProjets)
    if (EstCleActive(cle, *projet)) actifs.push_back(projet.get());
  return actifs;
}

bool TConteneurProjetsHttp::EstProjetActif(StringView AIdentifiantProjet, bool AEnProduction) const {
  const auto trouve = FProjets.find(CleProjet(AIdentifiantProjet, AEnProduction));
  return trouve != FProjets.end() && EstCleActive(trouve->first, *trouve->second);
}

bool TConteneurProjetsHttp::ExisteFichierDUrl(uint32_t ANumeroEspace, StringView AUrl, String& ACRC32) const {
  ACRC32.clear();
  const std::vector<const TProjetHttp*> actifs = ProjetsActifs();
  for (const TProjetHttp* projet : actifs) {
    if (const TEspaceHttp* espace = projet->GetEspaceDeNumero(ANumeroEspace)) {
      if (espace->ExisteFichierDIdentifiant(AUrl)) return true;
      break;
    }
  }
  for (const TProjetHttp* projet : actifs)
    if (projet->ExisteRessourceDUrl(AUrl, ACRC32)) return true;
  ACRC32.clear();
  return false;
}

bool TConteneurProjetsHttp::ExisteFichierDUrl(uint32_t ANumeroEspace, StringView AUrl) const {
  String crc;
  return ExisteFichierDUrl(ANumeroEspace, AUrl, crc);
}

std::optional<TFichierRessourceHttp> TConteneurProjetsHttp::GetStreamDUrl(uint32_t ANumeroEspace,
                                                                          StringView AUrl) const {
  const std::vector<const TProjetHttp*> actifs = ProjetsActifs();
  for (const TProjetHttp* projet : actifs) {
    if (const TEspaceHttp* espace = projet->GetEspaceDeNumero(ANumeroEspace)) {
      if (espace->ExisteFichierDIdentifiant(AUrl)) return projet->GetFichier(AUrl);
      break;
    }
  }
  String crc;
  for (const TProjetHttp* projet : actifs)
    if (projet->ExisteRessourceDUrl(AUrl, crc)) return projet->GetFichier(AUrl);
  return std::nullopt;
}

std::optional<TFichierRessourceHttp> TConteneurProjetsHttp::GetStreamDUrl(StringView AUrl) const {
  const std::vector<const TProjetHttp*> actifs = ProjetsActifs();
  for (const TProjetHttp* projet : actifs)
    for (const std::unique_ptr<TEspaceHttp>& espace : projet->GetEspaces())
      if (espace->ExisteFichierDIdentifiant(AUrl)) return projet->GetFichier(AUrl);
  String crc;
  for (const TProjetHttp* projet : actifs)
    if (projet->ExisteRessourceDUrl(AUrl, crc)) return projet->GetFichier(AUrl);
  const String chemin = TEspaceHttp::NormaliserIdentifiant(AUrl);
  const String dossier = TEspaceHttp::NormaliserIdentifiant(kDossierFichiersRessource) + u"\\";
  if (!chemin.starts_with(dossier) || chemin.size() == dossier.size()) return std::nullopt;
  TFichierRessourceHttp fichier;
  fichier.NomRessource = TDeclarationProjetHttp::GetNomRC(chemin, kInstanceRessourcesWeb);
  if (!TryGetRessourceProgramme(fichier.NomRessource, fichier.Octets)) return std::nullopt;
  return fichier;
}

TEspaceHttp* TConteneurProjetsHttp::GetEspace(StringView ANomEspace) const {
  for (const TProjetHttp* projet : ProjetsActifs())
    if (TEspaceHttp* espace = projet->GetEspaceDeNom(ANomEspace)) return espace;
  return nullptr;
}

String TConteneurProjetsHttp::NomEspaceDeNumero(uint32_t ANumeroEspace) const {
  for (const TProjetHttp* projet : ProjetsActifs())
    if (const TEspaceHttp* espace = projet->GetEspaceDeNumero(ANumeroEspace)) return espace->GetNom();
  return {};
}

uint32_t TConteneurProjetsHttp::NumeroEspaceDeNom(StringView ANomEspace) const {
  const TEspaceHttp* espace = GetEspace(ANomEspace);
  return espace ? espace->GetNumero() : 0;
}

void TConteneurProjetsHttp::AfficherMessage(const String& ATitre, const String& AMessage) const {
  if (FCallbackMessage) FCallbackMessage(ATitre, AMessage);
}

String TConteneurProjetsHttp::ConstruireHtmlCss(StringView ANomEspace) const {
  static_cast<void>(ANomEspace);
  return {};
}

String TConteneurProjetsHttp::ConstruireHtmlJs(StringView ANomEspace, bool AAvecJSDeferSepares,
                                               StringView ALangue) const {
  static_cast<void>(ANomEspace);
  static_cast<void>(AAvecJSDeferSepares);
  static_cast<void>(ALangue);
  return {};
}

String TConteneurProjetsHttp::ConstruireHtmlErreursProjet() {
  if (FEnProduction || FErreursChargement.empty()) return {};
  const String texte = MessageErreursChargement(true);
  String echappe;
  echappe.reserve(texte.size() + 16);
  for (size_t i = 0; i < texte.size(); ++i) {
    const char16_t c = texte[i];
    switch (c) {
      case u'\\': echappe += u"\\\\"; break;
      case u'"': echappe += u"\\\""; break;
      case u'<': echappe += u"\\u003C"; break;
      case u'\r':
        // A line ending CR LF is one "\n", a lone CR "\r".
        if (i + 1 < texte.size() && texte[i + 1] == u'\n') {
          echappe += u"\\n";
          ++i;
        } else {
          echappe += u"\\r";
        }
        break;
      case u'\n': echappe += u"\\n"; break;
      default: echappe += c; break;
    }
  }
  return u"<script>\r\nassert(false, \"" + echappe + u"\")\r\n</script>\r\n";
}

}  // namespace ql
