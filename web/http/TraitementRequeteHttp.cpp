/*
 * Finds the handler for an HTTP request, runs it under the session the request names, and masks
 * secret query values for display. ChercherTraitement turns the verb into a kind, then tries that
 * kind's sorted links, its filters and its default handler. VerifierEtComposerReponse checks the
 * caller's address, switches session through a scope object, asks the handler to accept that
 * session and has it compose the answer; AutoriserAppel runs the session part alone. The
 * dispatcher methods that add, replace or clear routes end by emptying the subscribed kept
 * responses, which were produced under the earlier routing.
 */
#include "web/http/TraitementRequeteHttp.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/internet/CodageUrl.h"
#include "framework/texte/Chaine.h"
#include "web/http/reponses/ReponsesGardeesHttp.h"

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
    // Without an impersonation object the context stays null, so SessionCourante is false and both
    // ways of restoring do nothing.
    if (!FImpersonnalisation) return;
    try {
      FContexte = FImpersonnalisation->Impersonnaliser(AEchange);
    } catch (Exception& e) {
      // The message goes to the journals: the session identifier the
      // request wrote must not.
      const String valeur = AEchange.GetEnteteInconnu(kEnteteIdSessionAdministrateurHttp);
      // An empty value has to be excluded: find would match it at position 0 of every message.
      if (!valeur.empty() && e.Message().find(valeur) != String::npos) {
        String message = e.Message();
        // The search resumes after the inserted mask (std::size counts the terminator, hence the -
        // 1). Resuming at the same position could loop forever if the value occurred inside the
        // mask itself.
        for (size_t position = message.find(valeur); position != String::npos;
             position = message.find(valeur, position + std::size(kValeurMasqueeHttp) - 1)) {
          message.replace(position, valeur.size(), kValeurMasqueeHttp);
        }
        e.SetMessage(std::move(message));
      }
      // Rethrows the same object, caught by reference, so the masked message is what callers see.
      // The destructor does not run for a constructor that raised, and FContexte is still null
      // here.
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
    // Reached only when the restoration succeeded; it keeps the destructor from restoring the same
    // context a second time.
    FContexte.reset();
  }

 private:
  IPtr<IImpersonnalisationUtilisateur> FImpersonnalisation;
  std::unique_ptr<TObject> FContexte;
};

}  // namespace

namespace {

bool LettreOuChiffreAsciiHttp(char16_t AC) {
  return (AC >= u'a' && AC <= u'z') || (AC >= u'A' && AC <= u'Z') || (AC >= u'0' && AC <= u'9');
}

// In ASCII a small letter lies 32 above its capital ('A' is 65, 'a' is 97). One unit in gives one
// unit out, a property EstParametreSecretHttp relies on for its positions.
char16_t MinusculeAsciiHttp(char16_t AC) { return AC >= u'A' && AC <= u'Z' ? static_cast<char16_t>(AC + 32) : AC; }

}  // namespace

bool EstParametreSecretHttp(StringView ANom) {
  // Decoding comes first so that an escaped name is judged like a plain one: "%74oken" is tested
  // as "token".
  const String nom = DecoderParametreUrl(ANom);
  String minuscules(nom);
  for (char16_t& c : minuscules) c = MinusculeAsciiHttp(c);
  // These fragments are long enough to be looked for anywhere in the name. The short ones further
  // down count only as whole words, otherwise "mapping" would be taken for a secret because it
  // contains "pin".
  for (const StringView partie :
       {StringView(u"secret"), StringView(u"password"), StringView(u"passwd"), StringView(u"motdepasse"),
        StringView(u"token"), StringView(u"jeton"), StringView(u"ticket"), StringView(u"credential"),
        StringView(u"session"), StringView(u"apikey"), StringView(u"samlresponse"), StringView(u"samlart"),
        StringView(u"wresult")}) {
    if (minuscules.find(partie) != String::npos) return true;
  }
  // The words: runs of letters and digits, a capital after a small letter
  // starting a new one.
  for (size_t debut = 0; debut < nom.size();) {
    if (!LettreOuChiffreAsciiHttp(nom[debut])) {
      ++debut;
      continue;
    }
    // For "userPin", fin stops at 4 because "P" follows the small "r", giving "user"; the next
    // pass starts at 4 and gives "pin", which matches. Starting fin at debut + 1 makes each word
    // at least one unit long, so the loop advances.
    size_t fin = debut + 1;
    while (fin < nom.size() && LettreOuChiffreAsciiHttp(nom[fin]) &&
           !(nom[fin] >= u'A' && nom[fin] <= u'Z' && nom[fin - 1] >= u'a' && nom[fin - 1] <= u'z'))
      ++fin;
    // The cut needs the original casing and the comparison the lower-cased copy; both have the
    // same length, so one pair of positions serves both.
    const StringView mot = StringView(minuscules).substr(debut, fin - debut);
    for (const StringView secret : {StringView(u"pin"), StringView(u"nip"), StringView(u"code"), StringView(u"key"),
                                    StringView(u"cle"), StringView(u"pass"), StringView(u"passe"), StringView(u"pwd"),
                                    StringView(u"mdp"), StringView(u"otp")}) {
      if (mot == secret) return true;
    }
    debut = fin;
  }
  return false;
}

String MasquerParametresSecretsHttp(StringView ARequete) {
  String resultat;
  resultat.reserve(ARequete.size());
  // With "a=1&code=xy;b" the passes copy "a=1&", then "code=" with the mask and ";", then "b". The
  // last pass sets debut to size + 1, which ends the loop; a debut equal to the size is still
  // valid for substr and gives an empty pair.
  for (size_t debut = 0; debut <= ARequete.size();) {
    const size_t fin = std::min(ARequete.find_first_of(u"&;", debut), ARequete.size());
    const StringView paire = ARequete.substr(debut, fin - debut);
    const size_t egal = paire.find(u'=');
    // Only the first "=" separates name from value, so "token=a=b" is masked from "a" onwards. A
    // piece without "=" is copied as it stands.
    if (egal != StringView::npos && EstParametreSecretHttp(paire.substr(0, egal))) {
      resultat += paire.substr(0, egal + 1);
      resultat += kValeurMasqueeHttp;
    } else {
      resultat += paire;
    }
    if (fin < ARequete.size()) resultat += ARequete[fin];
    debut = fin + 1;
  }
  return resultat;
}

TTraitementRequeteHttp::TTraitementRequeteHttp(IPtr<IImpersonnalisationUtilisateur> AImpersonnalisation)
    : FBlocsIpAutorisees(TousBlocsIp()), FImpersonnalisationUtilisateur(std::move(AImpersonnalisation)) {}

bool TTraitementRequeteHttp::Verifier(TEchangeConnexionHttp& AEchange) {
  // On false the answer has already been set, so the caller must only return.
  if (!FAvecControleIPAutorisees || AEchange.EstAdresseAutorisee(FBlocsIpAutorisees)) return true;
  AEchange.RepondreNonTrouve();
  return false;
}

bool TTraitementRequeteHttp::VerifierPost(TEchangeConnexionHttp&) {
  return true;
}

bool TTraitementRequeteHttp::AccepterSessionCourante(TEchangeConnexionHttp&) {
  return true;
}

void TTraitementRequeteHttp::FiltrerAppelants(std::span<const TypeBlocIp> ABlocs) {
  // The constructor's default list goes through the same function, so EstAdresseAutorisee is given
  // only lists it produced.
  FBlocsIpAutorisees = CopierBlocsTriesIp(ABlocs);
}

bool TTraitementRequeteHttp::AutoriserAppel(TEchangeConnexionHttp& AEchange,
                                            const IPtr<IImpersonnalisationUtilisateur>& AImpersonnalisation) {
  if (FPublic) return true;
  TContexteImpersonnalisation contexte(FImpersonnalisationUtilisateur ? FImpersonnalisationUtilisateur
                                                                      : AImpersonnalisation,
                                       AEchange);
  const bool autorise = contexte.SessionCourante() && AccepterSessionCourante(AEchange);
  // Called explicitly rather than left to the destructor, which would swallow a failure; here a
  // failing restoration raises instead of returning a verdict.
  contexte.Restaurer();
  return autorise;
}

void TTraitementRequeteHttp::VerifierEtComposerReponse(TEchangeConnexionHttp& AEchange,
                                                       const IPtr<IImpersonnalisationUtilisateur>& AImpersonnalisation) {
  if (!Verifier(AEchange)) return;
  TContexteImpersonnalisation contexte(FImpersonnalisationUtilisateur ? FImpersonnalisationUtilisateur
                                                                      : AImpersonnalisation,
                                       AEchange);
  // A public handler is impersonated too when possible, but goes on without a session. The order
  // matters: AccepterSessionCourante is asked only once a session is current.
  if (!FPublic && (!contexte.SessionCourante() || !AccepterSessionCourante(AEchange))) {
    AEchange.RepondreInterdit();
    return;
  }
  ComposerReponse(AEchange);
  contexte.Restaurer();
}

void TTraitementRequeteHttpAvecReponsePrechargee::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  AEchange.SetReponse(FReponse);
}

TLienUrlTraitementRequeteHttp::TLienUrlTraitementRequeteHttp(TypeGenreRequeteHttp AGenreRequete, StringView AUrl,
                                                             std::unique_ptr<TTraitementRequeteHttp> ATraitement)
    : TAiguillageTraitementRequeteHttp(AGenreRequete, std::move(ATraitement)), FUrl(TransformerUrl(AUrl)) {}

// Ajouter passes an already transformed key through here again, by way of Indice, so transforming
// a key twice must give the same key. For example "Admin\Page" becomes "/admin/page", which then
// stays unchanged.
String TLienUrlTraitementRequeteHttp::TransformerUrl(StringView AUrl) {
  // Casing leaves "\" and "/" as they are: one copy serves both steps.
  String url = EnMinuscules(AUrl);
  for (char16_t& c : url) {
    if (c == u'\\') c = u'/';
  }
  if (url.empty() || url.front() != u'/') url.insert(url.begin(), u'/');
  return url;
}

// Keys are lower-cased once, when made: comparing them code unit by code
// unit is comparing them without regard to case.
bool TAiguilleurHttp::TListeLiensUrlTraitementRequeteHttp::Indice(StringView AUrl, int32_t& AIndice) const {
  const String cle = TLienUrlTraitementRequeteHttp::TransformerUrl(AUrl);
  // Links up to bas sort before the key and links from haut on sort after it; both bounds start
  // just outside the list. With "/a", "/c", "/e" and the key "/d", milieu is 1 (bas becomes 1),
  // then 2 (haut becomes 2), and the result is false with 1. An empty list skips the loop and
  // gives -1.
  int32_t bas = -1;
  int32_t haut = Nombre();
  while (bas < haut - 1) {
    const int32_t milieu = bas + (haut - bas) / 2;
    const auto ordre = StringView(cle) <=> StringView(FLiens[static_cast<size_t>(milieu)]->GetUrl());
    if (ordre < 0) {
      haut = milieu;
    } else if (ordre > 0) {
      bas = milieu;
    } else {
      AIndice = milieu;
      return true;
    }
  }
  AIndice = bas;
  return false;
}

bool TAiguilleurHttp::TListeLiensUrlTraitementRequeteHttp::Ajouter(std::unique_ptr<TLienUrlTraitementRequeteHttp> ALien) {
  int32_t indice = -1;
  if (Indice(ALien->GetUrl(), indice)) return false;
  // Indice gave the last link sorting before the key, so the place is one further: 0 when it gave
  // -1. This keeps the order the binary search depends on.
  FLiens.insert(FLiens.begin() + (indice + 1), std::move(ALien));
  return true;
}

bool TAiguilleurHttp::TListeFiltresTraitementRequeteHttp::Indice(TEchangeConnexionHttp& AEchange,
                                                                 int32_t& AIndice) const {
  const String url = AEchange.GetUrlRelative();
  for (size_t i = 0; i < FFiltres.size(); ++i) {
    if (FFiltres[i]->EstConcernePar(AEchange, url)) {
      AIndice = static_cast<int32_t>(i);
      return true;
    }
  }
  AIndice = -1;
  return false;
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

void TAiguilleurHttp::AjouterAiguillage(std::unique_ptr<TAiguillageTraitementRequeteHttp> AAiguillage) {
  // The kind's value indexes the arrays directly, without a bounds check, so it must stay below
  // kNombreGenres. The entry must not be null.
  const std::size_t genre = static_cast<std::size_t>(AAiguillage->GetGenreRequete());
  if (auto* lien = dynamic_cast<TLienUrlTraitementRequeteHttp*>(AAiguillage.get())) {
    // Ownership moves from the base pointer to one of the derived type; nothing between the two
    // steps can raise, so the link cannot leak.
    static_cast<void>(AAiguillage.release());
    static_cast<void>(FLiensUrl[genre].Ajouter(std::unique_ptr<TLienUrlTraitementRequeteHttp>(lien)));
  } else {
    // An entry is a link or a filter (its constructor is protected).
    FFiltres[genre].Ajouter(std::unique_ptr<TFiltreTraitementRequeteHttp>(
        static_cast<TFiltreTraitementRequeteHttp*>(AAiguillage.release())));
  }
  SignalerChangement();
}

void TAiguilleurHttp::AjouterLienUrl(TypeGenreRequeteHttp AGenre, StringView AUrl,
                                     std::unique_ptr<TTraitementRequeteHttp> ATraitement) {
  static_cast<void>(FLiensUrl[static_cast<std::size_t>(AGenre)].Ajouter(
      std::make_unique<TLienUrlTraitementRequeteHttp>(AGenre, AUrl, std::move(ATraitement))));
  SignalerChangement();
}

void TAiguilleurHttp::AjouterFiltre(std::unique_ptr<TFiltreTraitementRequeteHttp> AFiltre,
                                   std::unique_ptr<TTraitementRequeteHttp> ATraitement) {
  // Must precede the next statement, whose move leaves AFiltre empty.
  AFiltre->SetTraitementRequeteHttp(std::move(ATraitement));
  FFiltres[static_cast<std::size_t>(AFiltre->GetGenreRequete())].Ajouter(std::move(AFiltre));
  SignalerChangement();
}

void TAiguilleurHttp::SetTraitementParDefaut(TypeGenreRequeteHttp AGenre,
                                             std::unique_ptr<TTraitementRequeteHttp> ATraitement) {
  // A null handler removes the default, after which ChercherTraitement returns false for requests
  // of this kind that no link or filter takes.
  FTraitementsParDefaut[static_cast<std::size_t>(AGenre)] = std::move(ATraitement);
  SignalerChangement();
}

void TAiguilleurHttp::Vider() {
  for (auto& liens : FLiensUrl) liens.Vider();
  for (auto& filtres : FFiltres) filtres.Vider();
  for (auto& traitement : FTraitementsParDefaut) traitement.reset();
  // The subscriptions themselves are kept, so routes added after a clearing still empty the same
  // responses.
  SignalerChangement();
}

void TAiguilleurHttp::AbonnerReponsesGardees(std::weak_ptr<TReponsesGardeesHttp> AReponses) {
  FReponsesGardees.push_back(std::move(AReponses));
}

void TAiguilleurHttp::SignalerChangement() {
  // Callers change the routes first and signal last.
  ViderReponsesGardees(FReponsesGardees);
}

bool TAiguilleurHttp::ChercherTraitement(TEchangeConnexionHttp& AEchange, TTraitementRequeteHttp*& ATraitement) const {
  ATraitement = nullptr;
  const std::size_t genre = static_cast<std::size_t>(GetGenreRequete(AEchange));
  int32_t indice = -1;
  // Escapes read as UTF-8 bytes; a "+" stays as it is. Most paths have no
  // escape: they are searched as they are.
  const String url = AEchange.GetUrlRelative();
  // Only the link search sees the decoded URL: "/mon%20doc" is looked up as "/mon doc", while
  // filters receive "/mon%20doc".
  if (FLiensUrl[genre].Indice(url.find(u'%') == String::npos ? url : DecoderUrl(url), indice)) {
    ATraitement = FLiensUrl[genre].Lien(indice).GetTraitementRequeteHttp();
    return true;
  }
  if (FFiltres[genre].Indice(AEchange, indice)) {
    ATraitement = FFiltres[genre].Filtre(indice).GetTraitementRequeteHttp();
    return true;
  }
  // The pointer handed out is borrowed: the dispatcher still owns the handler, and replacing it or
  // calling Vider frees it.
  ATraitement = FTraitementsParDefaut[genre].get();
  return ATraitement != nullptr;
}

}  // namespace ql
