#include "web/http/TraitementRequeteHttp.h"

#include <iterator>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/internet/CodageUrl.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// Every IPv4 and every IPv6 address.
std::vector<TypeBlocIp> TousBlocsIp() {
  return CopierBlocsTriesIp(std::vector<TypeBlocIp>{ChaineEnBlocIp(u"0.0.0.0/0"), ChaineEnBlocIp(u"::/0")});
}

// Gives the context back; when the handler raised, its exception wins over
// one of the restoration.
class TContexteImpersonnalisation {
 public:
  TContexteImpersonnalisation(IPtr<IImpersonnalisationUtilisateur> AImpersonnalisation,
                              TEchangeConnexionHttp& AEchange)
      : FImpersonnalisation(std::move(AImpersonnalisation)) {
    if (!FImpersonnalisation) return;
    try {
      FContexte = FImpersonnalisation->Impersonnaliser(AEchange);
    } catch (Exception& e) {
      // The message goes to the journals: the session identifier the
      // request wrote must not.
      const String valeur = AEchange.GetEnteteInconnu(kEnteteIdSessionAdministrateurHttp);
      if (!valeur.empty() && e.Message().find(valeur) != String::npos) {
        String message = e.Message();
        for (size_t position = message.find(valeur); position != String::npos;
             position = message.find(valeur, position + std::size(kValeurMasqueeHttp) - 1)) {
          message.replace(position, valeur.size(), kValeurMasqueeHttp);
        }
        e.SetMessage(std::move(message));
      }
      throw;
    }
  }
  ~TContexteImpersonnalisation() {
    if (!FContexte) return;
    try {
      FImpersonnalisation->Desimpersonnaliser(FContexte);
    } catch (...) {
      // Only reached while the handler's own exception goes up.
    }
  }
  TContexteImpersonnalisation(const TContexteImpersonnalisation&) = delete;
  TContexteImpersonnalisation& operator=(const TContexteImpersonnalisation&) = delete;

  bool SessionCourante() const { return FContexte != nullptr; }
  // The normal way out: a failing restoration raises.
  void Restaurer() {
    if (FContexte) FImpersonnalisation->Desimpersonnaliser(FContexte);
    FContexte.reset();
  }

 private:
  IPtr<IImpersonnalisationUtilisateur> FImpersonnalisation;
  std::unique_ptr<TObject> FContexte;
};

}  // namespace

bool EstEnteteSecretHttp(StringView ANom) {
  for (const StringView nom : {StringView(u"Authorization"), StringView(u"Proxy-Authorization"), StringView(u"Cookie"),
                               StringView(u"Set-Cookie"), StringView(kEnteteIdSessionAdministrateurHttp)}) {
    if (MemeNomEnteteHttp(ANom, nom)) return true;
  }
  return false;
}

TTraitementRequeteHttp::TTraitementRequeteHttp(IPtr<IImpersonnalisationUtilisateur> AImpersonnalisation)
    : FBlocsIpAutorisees(TousBlocsIp()), FImpersonnalisationUtilisateur(std::move(AImpersonnalisation)) {}

bool TTraitementRequeteHttp::Verifier(TEchangeConnexionHttp& AEchange) {
  if (!FAvecControleIPAutorisees || AEchange.EstAdresseAutorisee(FBlocsIpAutorisees)) return true;
  AEchange.RepondreNonTrouve();
  return false;
}

bool TTraitementRequeteHttp::VerifierPost(TEchangeConnexionHttp&) {
  return true;
}

void TTraitementRequeteHttp::FiltrerAppelants(std::span<const TypeBlocIp> ABlocs) {
  FBlocsIpAutorisees = CopierBlocsTriesIp(ABlocs);
}

bool TTraitementRequeteHttp::AutoriserAppel(TEchangeConnexionHttp& AEchange,
                                            const IPtr<IImpersonnalisationUtilisateur>& AImpersonnalisation) {
  if (FPublic) return true;
  TContexteImpersonnalisation contexte(FImpersonnalisationUtilisateur ? FImpersonnalisationUtilisateur
                                                                      : AImpersonnalisation,
                                       AEchange);
  const bool autorise = contexte.SessionCourante();
  contexte.Restaurer();
  return autorise;
}

void TTraitementRequeteHttp::VerifierEtComposerReponse(TEchangeConnexionHttp& AEchange,
                                                       const IPtr<IImpersonnalisationUtilisateur>& AImpersonnalisation) {
  if (!Verifier(AEchange)) return;
  TContexteImpersonnalisation contexte(FImpersonnalisationUtilisateur ? FImpersonnalisationUtilisateur
                                                                      : AImpersonnalisation,
                                       AEchange);
  if (!FPublic && !contexte.SessionCourante()) {
    AEchange.RepondreInterdit();
    return;
  }
  ComposerReponse(AEchange);
  contexte.Restaurer();
}

void TTraitementRequeteHttpAvecReponsePrechargee::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  AEchange.SetReponse(FReponse);
}

String TAiguilleurHttp::TransformerUrl(StringView AUrl) {
  String url(AUrl);
  for (char16_t& c : url) {
    if (c == u'\\') c = u'/';
  }
  url = EnMinuscules(url);
  if (url.empty() || url.front() != u'/') url.insert(url.begin(), u'/');
  return url;
}

TypeGenreRequeteHttp TAiguilleurHttp::GetGenreRequete(const TEchangeConnexionHttp& AEchange) {
  switch (AEchange.GetVerbe()) {
    case kVerbeHttpHead:
      return GRH_Head;
    case kVerbeHttpPost:
      return GRH_Post;
    case kVerbeHttpPut:
      return GRH_Put;
    case kVerbeHttpDelete:
      return GRH_Delete;
    default:
      return GRH_Get;
  }
}

void TAiguilleurHttp::AjouterLienUrl(TypeGenreRequeteHttp AGenre, StringView AUrl,
                                     std::unique_ptr<TTraitementRequeteHttp> ATraitement) {
  FLiensUrl[static_cast<std::size_t>(AGenre)].try_emplace(TransformerUrl(AUrl), std::move(ATraitement));
}

void TAiguilleurHttp::AjouterFiltre(std::unique_ptr<TFiltreTraitementRequeteHttp> AFiltre,
                                   std::unique_ptr<TTraitementRequeteHttp> ATraitement) {
  AFiltre->SetTraitementRequeteHttp(std::move(ATraitement));
  FFiltres[static_cast<std::size_t>(AFiltre->GetGenreRequete())].push_back(std::move(AFiltre));
}

void TAiguilleurHttp::SetTraitementParDefaut(TypeGenreRequeteHttp AGenre,
                                             std::unique_ptr<TTraitementRequeteHttp> ATraitement) {
  FTraitementsParDefaut[static_cast<std::size_t>(AGenre)] = std::move(ATraitement);
}

void TAiguilleurHttp::Vider() {
  for (auto& liens : FLiensUrl) liens.clear();
  for (auto& filtres : FFiltres) filtres.clear();
  for (auto& traitement : FTraitementsParDefaut) traitement.reset();
}

bool TAiguilleurHttp::ChercherTraitement(TEchangeConnexionHttp& AEchange, TTraitementRequeteHttp*& ATraitement) const {
  ATraitement = nullptr;
  const std::size_t genre = static_cast<std::size_t>(GetGenreRequete(AEchange));
  const String url = AEchange.GetUrlRelative();
  const auto lien = FLiensUrl[genre].find(TransformerUrl(DecoderUrl(url)));
  if (lien != FLiensUrl[genre].end()) {
    ATraitement = lien->second.get();
    return true;
  }
  for (const auto& filtre : FFiltres[genre]) {
    if (filtre->EstConcernePar(AEchange, url)) {
      ATraitement = filtre->GetTraitementRequeteHttp();
      return true;
    }
  }
  ATraitement = FTraitementsParDefaut[genre].get();
  return ATraitement != nullptr;
}

}  // namespace ql
