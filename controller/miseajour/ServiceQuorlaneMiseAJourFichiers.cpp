/*
 * Downloads files on a worker thread and hands the outcomes to a callback from the application's
 * idle steps. References wait in the service until Executer passes them to the thread, which takes
 * them one by one, writes each body through a file replacement object and queues a result, error
 * or not. The mutex guards the two queues and the pointer to the running request, and it is not
 * held during a download. The service's own state has no lock: its methods must all run on one
 * sequence.
 */
#include "controller/miseajour/ServiceQuorlaneMiseAJourFichiers.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "comm/http/ClientHttp.h"
#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/reseau/ControleUrlSortante.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {

namespace {

// Headers beyond this fail the download as a body past its cap does.
constexpr std::size_t kTailleMaxEntetesMiseAJour = std::size_t{256} << 10;
// The bytes of an error's body that its message keeps: the message goes to
// the subscribers and the operations journal.
constexpr std::size_t kTailleMaxCorpsErreurMiseAJour = 4096;

// A parameter value without its quotes.
StringView SansGuillemetsMiseAJour(StringView AValeur) {
  // The length test keeps a lone quote, which is both first and last character, from being cut as
  // a pair.
  if (AValeur.size() >= 2 && AValeur.front() == u'"' && AValeur.back() == u'"')
    return AValeur.substr(1, AValeur.size() - 2);
  return AValeur;
}

// The request under way is known to Arreter while it runs.
class TInscriptionRequeteMiseAJour {
 public:
  TInscriptionRequeteMiseAJour(platform::TMutex& AVerrou, TRequeteHttp*& AEnCours, TRequeteHttp& ARequete,
                               const TQLThread& AThread) QL_SANS_ANALYSE_THREADS : FVerrou(AVerrou),
                                                                                  FEnCours(AEnCours) {
    // The same mutex is taken by TerminatedSet, so a stop sees either no request or one that is
    // still alive.
    platform::TPriseMutex prise(FVerrou);
    FEnCours = &ARequete;
    // A stop asked before the request was known interrupts it now: the stop
    // sets the flag before it takes the lock to interrupt.
    if (AThread.Terminated()) ARequete.Interrompre();
  }
  ~TInscriptionRequeteMiseAJour() QL_SANS_ANALYSE_THREADS {
    // Clears the pointer before the request itself is destroyed, since this object is declared
    // after it in an inner scope.
    platform::TPriseMutex prise(FVerrou);
    FEnCours = nullptr;
  }
  TInscriptionRequeteMiseAJour(const TInscriptionRequeteMiseAJour&) = delete;
  TInscriptionRequeteMiseAJour& operator=(const TInscriptionRequeteMiseAJour&) = delete;

 private:
  platform::TMutex& FVerrou;
  TRequeteHttp*& FEnCours;  // guarded by FVerrou, which the analysis cannot see through a reference
};

String TexteCorpsErreurMiseAJour(const std::vector<uint8_t>& ACorps, bool AUtf8) {
  const std::string_view octets(reinterpret_cast<const char*>(ACorps.data()),
                                std::min(ACorps.size(), kTailleMaxCorpsErreurMiseAJour));
  // Text of another or unstated charset is read as Latin-1, where each byte is a character, so
  // there is always something to show.
  return AUtf8 ? Utf8VersString(octets) : Latin1VersString(octets);
}

}  // namespace

// The first charset parameter decides. For text/html; Charset="UTF-8", the part after the
// semicolon is split at the equals sign, its name lowered to charset, and its value unquoted and
// lowered to utf-8, which gives true. Without a charset the answer is false, and so it is for utf8
// without the hyphen.
bool TypeContenuEnUtf8(StringView ATypeContenu) {
  const std::vector<String> parties = DecouperChaine(ATypeContenu, u";", -1, true);
  // Starts at 1 because part 0 is the media type itself.
  for (size_t i = 1; i < parties.size(); ++i) {
    const size_t egal = parties[i].find(u'=');
    if (egal == String::npos) continue;
    if (EnMinuscules(Rogner(StringView(parties[i]).substr(0, egal))) != u"charset") continue;
    return EnMinuscules(SansGuillemetsMiseAJour(Rogner(StringView(parties[i]).substr(egal + 1)))) == u"utf-8";
  }
  return false;
}

// ---- TThreadMiseAjourFichiers ----

TThreadMiseAjourFichiers::TThreadMiseAjourFichiers(const IPtr<ISessionsClientsHttp>& ASessionsHttp,
                                                   const std::vector<uint8_t>& ACleAES,
                                                   const std::vector<uint8_t>& AVecteurInitialisation,
                                                   const TypeLimitesTelechargement& ALimites)
    : TQLThread(nullptr, false),
      FLimites(ALimites),
      FSessionsHttp(ASessionsHttp ? ASessionsHttp->NouvellesSessions() : nullptr),
      FCleAES(ACleAES),
      FVecteurInitialisation(AVecteurInitialisation) {}

TThreadMiseAjourFichiers::~TThreadMiseAjourFichiers() {
  // Execute uses the members below, so the thread has to be over before they are destroyed. The
  // key bytes are cleared again for a thread that never ran Execute.
  ArreterEtAttendre();
  EffacerOctets(FCleAES);
  EffacerOctets(FVecteurInitialisation);
}

void TThreadMiseAjourFichiers::AjouterReferences(std::vector<TypeReferenceTelechargement> AReferences) {
  {
    platform::TPriseMutex prise(FSectionCritique);
    for (TypeReferenceTelechargement& reference : AReferences)
      FListeFichiersATelecharger.push_back(std::move(reference));
  }
  FEvenement.Signaler();
}

std::vector<TypeResultatTelechargement> TThreadMiseAjourFichiers::RecupererResultats() {
  platform::TPriseMutex prise(FSectionCritique);
  // Takes the whole list and leaves an empty one, so each result is handed out once.
  return std::exchange(FResultats, {});
}

void TThreadMiseAjourFichiers::Arreter() {
  Terminate();
  ArreterEtAttendre();
}

void TThreadMiseAjourFichiers::TerminatedSet() {
  {
    // A stop may find the thread inside a request or asleep on the event, so the one is
    // interrupted and the other signalled.
    platform::TPriseMutex prise(FSectionCritique);
    if (FRequeteEnCours) FRequeteEnCours->Interrompre();
  }
  FEvenement.Signaler();
}

void TThreadMiseAjourFichiers::Execute() {
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  IPtr<IChiffreur> chiffreur;
  if (!FCleAES.empty()) chiffreur = CreerChiffreurAES(FCleAES, FVecteurInitialisation);
  // These are the thread's own copies, of no use once the cipher is built; the service keeps its
  // own to start another thread later.
  EffacerOctets(FCleAES);
  EffacerOctets(FVecteurInitialisation);
  // Nothing can be queued before the first signal. New references and a stop both wake the thread,
  // and the loop condition tells them apart.
  FEvenement.AttendreSansFin();
  while (!Terminated()) {
    TypeReferenceTelechargement reference;
    bool aucune = false;
    {
      platform::TPriseMutex prise(FSectionCritique);
      aucune = FListeFichiersATelecharger.empty();
      if (!aucune) {
        // Taken from the front, so files are downloaded in the order they were added. One signal
        // may stand for several references, hence the thread waits again only once the list is
        // empty.
        reference = std::move(FListeFichiersATelecharger.front());
        FListeFichiersATelecharger.erase(FListeFichiersATelecharger.begin());
      }
    }
    if (aucune) {
      FEvenement.AttendreSansFin();
      continue;
    }
    TypeResultatTelechargement resultat;
    // A failure becomes an error result carrying the reference's identifier and URL, so one bad
    // download does not end the thread. bad_alloc must be caught before std::exception, its base
    // class.
    try {
      resultat = Telecharger(reference, attente, chiffreur);
    } catch (const Exception& e) {
      resultat = {reference.Identifiant, {}, true, e.Message(), reference.Url, nullptr};
    } catch (const std::bad_alloc&) {
      resultat = {reference.Identifiant, {}, true, Utf8VersString("std::bad_alloc"), reference.Url, nullptr};
    } catch (const std::exception& e) {
      resultat = {reference.Identifiant, {}, true, Utf8VersString(e.what()), reference.Url, nullptr};
    }
    {
      platform::TPriseMutex prise(FSectionCritique);
      // Queued even when a stop has interrupted the download, so SetActif can still deliver this
      // last result; references left in the list get none.
      FResultats.push_back(std::move(resultat));
    }
    // Results are only collected in an idle step, so the main loop is woken to run one.
    TBouclePrincipale::Reveiller();
    ReveillerThreadPrincipal();
  }
  // The sessions go with the thread that used them.
  FSessionsHttp = nullptr;
}

// Fetches one URL and writes its body. An HTTP error comes back as a result marked as an error,
// while other failures leave as exceptions that Execute converts.
TypeResultatTelechargement TThreadMiseAjourFichiers::Telecharger(const TypeReferenceTelechargement& AReference,
                                                                const IPtr<IAttente>& AAttente,
                                                                const IPtr<IChiffreur>& AChiffreur) {
  TypeResultatTelechargement resultat{AReference.Identifiant, {}, false, {}, AReference.Url, nullptr};
  TypeUrlDecomposee url;
  // A URL that cannot be split yields an empty protocol, so it is refused by the same test as a
  // protocol other than http or https.
  const String protocole = EnMinuscules(url.TrySetUrlComplete(AReference.Url) ? StringView(url.Protocole) : u"");
  if (!FSessionsHttp || (protocole != u"http" && protocole != u"https"))
    throw Exception(Format(ServiceQuorlaneMiseAJourFichiers_RS_UrlIncorrecte, AReference.Url));
  TClientHttp client(FSessionsHttp->SessionParDefaut(), url.NomServeur, url.PortTcp);
  TRequeteHttp requete(client, AAttente, u"GET", url.ParamUrl + url.ExtraInfo, url.Https, false, u"HTTP/1.1");
  requete.AffecterTimeOuts(FLimites.DelaiConnexionMs, FLimites.DelaiConnexionMs, FLimites.DelaiEnvoiMs,
                           FLimites.DelaiReceptionMs);
  requete.DefinirTaillesMaxReponse(FLimites.TailleMaxCorps, kTailleMaxEntetesMiseAJour);
  // Zero or less sets no overall limit; the separate timeouts above still apply.
  if (FLimites.DelaiTotalMs > 0) requete.DefinirDelaiTotal(FLimites.DelaiTotalMs);
  if (FLimites.ControlerAdresses) {
    // The address checked is that of the URL the request was given, so the
    // host curl reads is the one checked.
    const bool ipv6 = url.NomServeur.find(u':') != String::npos;
    // A host containing a colon is an IPv6 address and needs brackets, or its colons would run
    // into the one before the port.
    const String adresse = Format(u"https://%s:%d/", ipv6 ? Format(u"[%s]", url.NomServeur) : url.NomServeur,
                                  static_cast<int32_t>(url.PortTcp));
    const TypeCibleUrlSortante cible =
        ResoudreUrlSortante(protocole == u"https" ? adresse : AReference.Url, BlocsIpAutorisesUrlSortantes().Copie());
    // Connects to the first address just resolved, so that a second name lookup cannot lead
    // elsewhere. Redirects are turned off because their target would not have gone through this
    // check.
    requete.DefinirAdresseConnexion(cible.Hote, cible.Port, AdresseIpEnChaine(cible.Adresses.front()));
    requete.DesactiverFonctionsHttp({fhdRedirects});
  }
  {
    TInscriptionRequeteMiseAJour inscription(FSectionCritique, FRequeteEnCours, requete, *this);
    requete.Executer({}, u"", false, 0, nullptr);
  }
  const String statut = requete.StatutReponse();
  const std::vector<uint8_t>& corps = requete.Reponse();
  // Success is a three-character status starting with 2: 204 passes, while 404, 304 or an empty
  // status ends as an error and no file is written.
  if (statut.size() != 3 || statut[0] != u'2') {
    resultat.EstUneErreur = true;
    resultat.Erreur = requete.StrStatutReponse();
    if (!corps.empty())
      resultat.Erreur += u" - " + TexteCorpsErreurMiseAJour(corps, TypeContenuEnUtf8(requete.TypeMimeReponse()));
    return resultat;
  }
  const std::string chemin = StringVersUtf8(AReference.CheminEnregistrement);
  // The folder must exist before the replacement object opens its file there.
  platform::CreerDossierEtParents(StringVersUtf8(TPath::DossierDe(AReference.CheminEnregistrement)));
  auto remplacement = std::make_shared<platform::TRemplacementFichier>(chemin);
  if (AReference.AChiffrer && AChiffreur) {
    const std::vector<uint8_t> chiffre = AChiffreur->Chiffrer(corps);
    remplacement->Fichier().Ecrire(chiffre.data(), static_cast<int64_t>(chiffre.size()));
  } else {
    remplacement->Fichier().Ecrire(corps.data(), static_cast<int64_t>(corps.size()));
  }
  // The path reported is that of the file actually written, as the object gives it, and not
  // CheminEnregistrement. The result shares ownership of the object, which thus outlives this
  // method.
  resultat.Chemin = Utf8VersString(remplacement->Fichier().Chemin());
  resultat.Remplacement = std::move(remplacement);
  return resultat;
}

// ---- TServiceQuorlaneMiseAJourFichiers ----

TServiceQuorlaneMiseAJourFichiers::TServiceQuorlaneMiseAJourFichiers(IPtr<ISessionsClientsHttp> ASessionsHttp,
                                                                     std::vector<uint8_t> ACleAES,
                                                                     std::vector<uint8_t> AVecteurInitialisation,
                                                                     const TypeLimitesTelechargement& ALimites)
    : FSessionsHttp(std::move(ASessionsHttp)),
      FLimites(ALimites),
      FCleAES(std::move(ACleAES)),
      FVecteurInitialisation(std::move(AVecteurInitialisation)) {}

TServiceQuorlaneMiseAJourFichiers::~TServiceQuorlaneMiseAJourFichiers() {
  // Unlike SetActif(false), destruction delivers nothing: results still queued are dropped with
  // the thread.
  if (FThread) FThread->Arreter();
  FThread.reset();
  EffacerOctets(FCleAES);
  EffacerOctets(FVecteurInitialisation);
}

bool TServiceQuorlaneMiseAJourFichiers::GetActif() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FThread != nullptr;
}

void TServiceQuorlaneMiseAJourFichiers::SetActif(bool AActif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AActif == (FThread != nullptr)) return;
  if (AActif) {
    TThreadPossede<TThreadMiseAjourFichiers> thread(
        new TThreadMiseAjourFichiers(FSessionsHttp, FCleAES, FVecteurInitialisation, FLimites));
    thread->Start();
    // Stored only once started, so an exception from Start leaves the service inactive.
    FThread = std::move(thread);
    return;
  }
  // Moved out first, so the service already counts as inactive when the callback runs and the
  // callback may activate it again.
  TThreadPossede<TThreadMiseAjourFichiers> thread = std::move(FThread);
  thread->Arreter();
  // Collected after the stop, when the thread can add no more results.
  std::vector<TypeResultatTelechargement> resultats = thread->RecupererResultats();
  thread.reset();
  // Cleared before the delivery, so that references added by the callback are kept for the next
  // activation.
  FReferencesEnAttente.clear();
  Livrer(std::move(resultats));
}

bool TServiceQuorlaneMiseAJourFichiers::Executer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FThread) return true;
  Livrer(FThread->RecupererResultats());
  // The thread is tested again because the callback may have deactivated the service. References
  // it added leave in this same step.
  if (FThread && !FReferencesEnAttente.empty()) FThread->AjouterReferences(std::exchange(FReferencesEnAttente, {}));
  return true;
}

// Accepted even while the service is inactive: the reference then waits for the first step after
// activation. An empty URL is ignored and produces no result.
void TServiceQuorlaneMiseAJourFichiers::AjouterReference(const TypeReferenceTelechargement& AReference) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AReference.Url.empty()) return;
  FReferencesEnAttente.push_back(AReference);
  // The next idle step hands it over.
  TBouclePrincipale::Reveiller();
}

void TServiceQuorlaneMiseAJourFichiers::SetCallbackResultats(TCallbackResultatsTelechargement ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FCallback = std::move(ACallback);
}

void TServiceQuorlaneMiseAJourFichiers::Livrer(std::vector<TypeResultatTelechargement> AResultats) {
  // A copy: the callback may replace itself.
  const TCallbackResultatsTelechargement callback = FCallback;
  // Called even with an empty list, which is the usual case of an idle step without a finished
  // download.
  if (callback) callback(AResultats);
}

}  // namespace ql
