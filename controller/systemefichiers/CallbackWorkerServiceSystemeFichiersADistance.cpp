/*
 * Answers file-system requests through callbacks: server details, stored shares, path tests,
 * listings, reading and writing files, creating and renaming folders. Each request path is
 * normalised, then resolved under one of the allowed roots by AtteindreCheminDistant, which opens
 * the root and descends from it. Path tests, listings, reads and writes fill a thread object and
 * hand it to TServiceSystemeFichiers, which starts it and turns its fields into an answer once it
 * has ended; the other requests do their work and answer before returning. The allowed roots are
 * rebuilt for each request that touches a path, partly from the stored shares, so EditerPartage
 * changes what later requests can reach.
 */
#include "controller/systemefichiers/CallbackWorkerServiceSystemeFichiersADistance.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/Jokers.h"
#include "framework/boucle/QLThread.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/invocation/services/ServiceQuorlaneGestionThreadSecondaire.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/systeme/QLPath.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/DossierSousRacine.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/fichiers/SystemeFichiers.h"
#include "platform/systeme/Processus.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

// The longest path taken from the console, in UTF-16 code units.
constexpr size_t kLongueurMaxCheminDistant = 4096;

// An entry that a listing never gives (a link, a special file) or gives only
// with the hidden ones (a name starting with ".").
bool EntreeDistanteExclue(const platform::TEntreeDossier& AEntree, bool AFichiersCaches) {
  // Links and special files go first, whatever AFichiersCaches says. A plain ".profile" is dropped
  // when AFichiersCaches is false and kept when it is true.
  if (AEntree.EstLien || AEntree.EstSpecial) return true;
  return !AFichiersCaches && !AEntree.Nom.empty() && AEntree.Nom.front() == '.';
}

// Walks AChemin (normalised) from the allowed root that holds it into
// ADossier, name by name, never through a link (platform::TDossierSousRacine).
// AParent: only to the folder holding its last name, given in ANom (empty when
// AChemin is that root itself). HorsRacine when no root holds it.
platform::TIssueSousRacine AtteindreCheminDistant(const String& AChemin, const std::vector<String>& ARacines,
                                                  bool AParent, bool ACreer, platform::TDossierSousRacine& ADossier,
                                                  std::string& ANom) {
  // Cleared before any return, because callers take an empty name to mean that the path is the
  // root itself.
  ANom.clear();
  String racine;
  String reste;
  if (!RacineDuCheminDistant(AChemin, ARacines, racine, reste)) return platform::TIssueSousRacine::HorsRacine;
  std::string relatif = StringVersUtf8(reste);
  // With the root "/srv/data", the path "/srv/data/a/b.txt" leaves "a/b.txt": ANom becomes "b.txt"
  // and the descent covers "a". For "/srv/data/b.txt" there is no slash left, so ANom is "b.txt"
  // and the descent gets an empty path.
  if (AParent && !relatif.empty()) {
    const size_t barre = relatif.rfind('/');
    ANom = barre == std::string::npos ? relatif : relatif.substr(barre + 1);
    relatif.resize(barre == std::string::npos ? 0 : barre);
  }
  // The root gets its own object; ADossier is handed only to the descent, so a root that cannot be
  // opened leaves it as the caller passed it. ACreer also goes to the descent alone and plays no
  // part in opening the root.
  platform::TDossierSousRacine ouverte;
  const platform::TIssueSousRacine issue =
      platform::TDossierSousRacine::OuvrirRacine(StringVersUtf8(racine), ouverte);
  if (issue != platform::TIssueSousRacine::Atteint) return issue;
  return ouverte.Descendre(relatif, ACreer, ADossier);
}

// The threads of the requests that do file-system work. Each is created,
// then started, and keeps its request's data and answer in its fields; the
// request's object reads the answer on the main thread once it has ended.
class TThreadSystemeFichiersDistant : public TQLThread {
 public:
  TThreadSystemeFichiersDistant() : TQLThread(nullptr, false) {}

  // The allowed roots, normalised.
  std::vector<String> FRacines;
  // Whether the path asked, FCheminHorsRacines, lies outside the roots.
  bool FHorsRacines = false;
  String FCheminHorsRacines;

 protected:
  // AtteindreCheminDistant over the roots; a path outside them (a link on
  // the way included) is kept for the answer.
  platform::TIssueSousRacine Atteindre(const String& AChemin, bool AParent, bool ACreer,
                                       platform::TDossierSousRacine& ADossier, std::string& ANom) {
    const platform::TIssueSousRacine issue = AtteindreCheminDistant(AChemin, FRacines, AParent, ACreer, ADossier, ANom);
    if (issue == platform::TIssueSousRacine::HorsRacine) MarquerHorsRacines(AChemin);
    return issue;
  }
  // TraitementTermine tests this flag before it looks at a thread's own result, so a thread may
  // return right after calling this. The reading and writing threads also call it themselves when
  // the last name of their path is a link.
  void MarquerHorsRacines(const String& AChemin) {
    FHorsRacines = true;
    FCheminHorsRacines = AChemin;
  }
  // The entries of the folder AChemin, a failure raised as the system-error
  // exception (a missing folder, or a file, as not found); false when it
  // lies outside the roots.
  bool ListerDistant(const String& AChemin, std::vector<platform::TEntreeDossier>& AEntrees) {
    // The two listing threads do not catch what is raised here: the exception ends the thread and
    // TraitementTermine turns it into the failure message. The other threads catch platform errors
    // and answer from their fields.
    return AppelerPlateforme([&] {
      platform::TDossierSousRacine dossier;
      std::string nom;
      const platform::TIssueSousRacine issue = Atteindre(AChemin, false, false, dossier, nom);
      if (issue == platform::TIssueSousRacine::HorsRacine) return false;
      // The outcome of the descent is a plain value with no error attached, so an error is built
      // here for AppelerPlateforme to translate. HorsRacine is excluded first because it is
      // reported through FHorsRacines and not as an exception.
      if (issue != platform::TIssueSousRacine::Atteint)
        throw platform::ErreurPlateforme("FindFirstFile", platform::ERROR_PATH_NOT_FOUND);
      AEntrees = dossier.Lister();
      return true;
    });
  }
};

// Reduces every obstacle to a false FEstAccessible: an empty path, a path outside the roots, a
// missing entry or a platform error. The requester gets an answer in those cases, not a failure.
class TThreadVerificationAccessibiliteChemin : public TThreadSystemeFichiersDistant {
 public:
  String FChemin;
  // Chooses how far the descent goes: to the folder holding the last name when true, to the path
  // itself when false.
  bool FCheminEstUnFichier = false;
  bool FVerifierDroitEnEcriture = false;
  bool FEstAccessible = false;

 protected:
  void Execute() override {
    try {
      // TestAccesChemin leaves the path empty when it could not be normalised, and the test stops
      // here before any root is looked up.
      FEstAccessible = !FChemin.empty() && Accessible();
    } catch (const platform::ErreurPlateforme&) {
      FEstAccessible = false;
    }
  }

 private:
  bool Accessible() {
    platform::TDossierSousRacine dossier;
    std::string nom;
    if (Atteindre(FChemin, FCheminEstUnFichier, false, dossier, nom) != platform::TIssueSousRacine::Atteint)
      return false;
    // Reaching a folder is enough for reading. The write test asks the folder whether entries can
    // be created in it.
    if (!FCheminEstUnFichier) return !FVerifierDroitEnEcriture || dossier.CreationPossible();
    // A regular file only, its link not followed: opening anything else for
    // writing could block (a FIFO) or act on a device.
    const platform::TEtatEntreeSousRacine etat = dossier.Etat(nom);
    // The name is empty when the path is an allowed root itself, which cannot pass for a file.
    if (nom.empty() || etat.Genre != platform::TGenreEntreeSousRacine::Fichier) return false;
    // Without the write test, being a regular file is the whole condition; the file is not opened.
    if (!FVerifierDroitEnEcriture) return true;
    if (etat.EnLectureSeule) return false;
    // The opening is itself the test, so the returned file is discarded. A refusal is thrown as a
    // platform error, which Execute turns into false.
    static_cast<void>(dossier.OuvrirFichierOrdinaire(nom, platform::TAccesFichier::Ecriture));
    return true;
  }
};

// Gives full paths, whereas TThreadRepertoiresEtFichiers gives bare names for the same kind of
// entry.
class TThreadRepertoiresFils : public TThreadSystemeFichiersDistant {
 public:
  String FRepertoirePere;
  std::vector<String> FRepertoiresFils;
  bool FFichiersCaches = false;

 protected:
  void Execute() override {
    std::vector<platform::TEntreeDossier> entrees;
    // False means outside the roots, already recorded by Atteindre, so the empty list is not sent
    // as an answer.
    if (!ListerDistant(FRepertoirePere, entrees)) return;
    // The answer names the sub-folders under the folder asked.
    for (const platform::TEntreeDossier& entree : entrees) {
      if (!entree.EstDossier || EntreeDistanteExclue(entree, FFichiersCaches)) continue;
      // The sub-folder "a" of "/srv" is returned as "/srv/a", which can be sent back as the next
      // folder to list.
      FRepertoiresFils.push_back(TPath::Make(FRepertoirePere, Utf8VersString(entree.Nom)));
    }
  }
};

// Lists folders and files together. The filters bear on files alone: a folder that is not excluded
// is listed whatever its name, so that the tree can still be browsed.
class TThreadRepertoiresEtFichiers : public TThreadSystemeFichiersDistant {
 public:
  String FRepertoirePere;
  // Name endings, not complete masks: Execute puts "*" in front of each one.
  std::vector<String> FFiltres;
  TFichierOuRepertoireDynArray FRepertoiresEtFichiers;
  bool FFichiersCaches = false;

 protected:
  void Execute() override {
    std::vector<platform::TEntreeDossier> entrees;
    if (!ListerDistant(FRepertoirePere, entrees)) return;
    // The masks, compared without regard to case as the system's searches do.
    std::vector<String> masques;
    masques.reserve(FFiltres.size());
    // The filter ".txt" becomes "*.TXT" and the file "Notes.Txt" is compared as "NOTES.TXT", so it
    // matches. Both sides must go through the same upper-casing; an empty filter gives "*", which
    // lets each file through.
    for (const String& filtre : FFiltres) masques.push_back(platform::MajusculesInvariantes(u"*" + filtre));
    for (const platform::TEntreeDossier& entree : entrees) {
      if (EntreeDistanteExclue(entree, FFichiersCaches)) continue;
      TypeFichierOuRepertoire element;
      element.EstUnFichier = !entree.EstDossier;
      element.Nom = Utf8VersString(entree.Nom);
      if (element.EstUnFichier) {
        const String nom = platform::MajusculesInvariantes(element.Nom);
        // With no filter at all, none_of over an empty list is true, so each file is skipped and
        // the listing holds folders only.
        if (std::none_of(masques.begin(), masques.end(),
                         [&](const String& AMasque) { return CorrespondJokers(AMasque, nom); }))
          continue;
        // Set for files only; a folder keeps the initial value of the element.
        element.Taille = entree.Taille;
      }
      element.DateModification = HorodatageUtcMsEnDateTime(FileTimeEnHorodatageUtcMs(entree.DerniereEcriture), false);
      FRepertoiresEtFichiers.push_back(std::move(element));
    }
  }
};

// Why a file was not read although it exists.
enum class TypeRefusLecture : uint8_t { Aucun, PasUnFichierOrdinaire, TropGrand };

// Ends in one of three ways: bytes in FContenu, a reason in FRefus, or a path marked as outside
// the roots. A missing file is not a refusal: it is answered as empty content with success.
class TThreadLectureContenuFichier : public TThreadSystemeFichiersDistant {
 public:
  String FChemin;
  std::vector<uint8_t> FContenu;
  // Must be set before the thread starts. Left at 0, it would refuse any file that is not empty.
  int64_t FTailleMax = 0;
  TypeRefusLecture FRefus = TypeRefusLecture::Aucun;
  // Kept outside Execute because the refusal message for a file that is too large quotes it next
  // to the limit.
  int64_t FTaille = 0;

 protected:
  void Execute() override {
    try {
      platform::TDossierSousRacine dossier;
      std::string nom;
      // A missing folder or file reads as no bytes, as does a file on the way.
      const platform::TIssueSousRacine issue = Atteindre(FChemin, true, false, dossier, nom);
      if (issue != platform::TIssueSousRacine::Atteint) return;
      // An empty name means that the path is an allowed root, so it is taken as a folder without
      // asking for its state and ends as PasUnFichierOrdinaire.
      const platform::TGenreEntreeSousRacine genre =
          nom.empty() ? platform::TGenreEntreeSousRacine::Dossier : dossier.Etat(nom).Genre;
      if (genre == platform::TGenreEntreeSousRacine::Absent) return;
      // The descent stopped at the parent folder, so a link in the last name has not been met yet
      // and has to be caught here.
      if (genre == platform::TGenreEntreeSousRacine::Lien) return MarquerHorsRacines(FChemin);
      if (genre != platform::TGenreEntreeSousRacine::Fichier) {
        FRefus = TypeRefusLecture::PasUnFichierOrdinaire;
        return;
      }
      // Refuses what took the name's place since, without waiting on it.
      platform::TFichier fichier = dossier.OuvrirFichierOrdinaire(nom, platform::TAccesFichier::Lecture);
      // The size comes from the opened file and not from the earlier state of the name, so the
      // limit applies to the very file that is read.
      FTaille = fichier.Taille();
      // A file of exactly FTailleMax bytes is still read.
      if (FTaille > FTailleMax) {
        FRefus = TypeRefusLecture::TropGrand;
        return;
      }
      // Bytes appended meanwhile are left out: never more than the limit.
      FContenu.resize(static_cast<size_t>(FTaille));
      int64_t lus = 0;
      // One read may give less than asked, so the loop goes on from the offset reached. If the
      // file shrinks from 10 bytes to 6 after its size was taken, the first read gives 6, the next
      // gives 0 and ends the loop, and the buffer is cut to 6.
      while (lus < FTaille) {
        const int64_t n = fichier.Lire(FContenu.data() + lus, FTaille - lus);
        if (n <= 0) break;
        lus += n;
      }
      FContenu.resize(static_cast<size_t>(lus));
    } catch (const platform::ErreurPlateforme&) {
      // Swallowed: the bytes read so far are the answer.
    }
  }
};

// FEstEnregistre becomes true only once the replacement has returned without an exception, so each
// early return or swallowed error counts as not saved.
class TThreadEcritureContenuFichier : public TThreadSystemeFichiersDistant {
 public:
  String FChemin;
  std::vector<uint8_t> FContenu;
  bool FEstEnregistre = false;

 protected:
  void Execute() override {
    try {
      // The file's folder and its parents are made on the way.
      platform::TDossierSousRacine dossier;
      std::string nom;
      // An empty name means that the path is an allowed root, which has no file name to write to.
      // Folders created during this call stay in place even if a check further down leaves the
      // file unwritten.
      if (Atteindre(FChemin, true, true, dossier, nom) != platform::TIssueSousRacine::Atteint || nom.empty()) return;
      // A folder, a FIFO or a device under the name is left as it is; a link
      // is refused as leading elsewhere.
      const platform::TGenreEntreeSousRacine genre = dossier.Etat(nom).Genre;
      if (genre == platform::TGenreEntreeSousRacine::Lien) return MarquerHorsRacines(FChemin);
      if (genre != platform::TGenreEntreeSousRacine::Absent && genre != platform::TGenreEntreeSousRacine::Fichier)
        return;
      dossier.RemplacerFichier(nom, FContenu.data(), static_cast<int64_t>(FContenu.size()));
      FEstEnregistre = true;
    } catch (const platform::ErreurPlateforme&) {
      // Swallowed: unwritten.
    } catch (const Exception&) {
      // Swallowed: unwritten.
    }
  }
};

// The message of the exception that ended a thread.
String MessageExceptionThreadDistant(const std::exception_ptr& AException) {
  // Rethrowing is how the object held by an exception_ptr is reached. The pointer must not be
  // null, which TraitementTermine checks beforehand.
  try {
    std::rethrow_exception(AException);
  } catch (const std::exception& e) {
    return MessageException(e);
  }
}

// One threaded request: its callback, its thread and its kind. Registered for
// the idle processing until its thread ends, it then answers on the main
// thread.
class TServiceSystemeFichiers : public TServiceTraitementLongBloquantThreadSecondaire {
  QL_CLASSE(TServiceSystemeFichiers, TServiceTraitementLongBloquantThreadSecondaire)

 public:
  // Each kind goes with one thread class, and TraitementTermine casts the thread according to it.
  // A new kind needs its thread class, its launching method and its case in that switch to agree.
  enum TypeRequete : uint8_t {
    trTestChemin = 0,
    trRepertoiresFils = 1,
    trRepertoiresEtFichiers = 2,
    trLectureFichier = 3,
    trEcritureFichier = 4,
  };

  TServiceSystemeFichiers(IPtr<ICallbackStatutOperation> ACallback, TypeRequete ARequete)
      : FCallback(std::move(ACallback)), FRequete(ARequete) {}

  // Starts AThread and registers the request for the idle processing.
  void Lancer(std::unique_ptr<TThreadSystemeFichiersDistant> AThread) {
    // The order matters. While Start runs, AThread still owns the thread and frees it if Start
    // throws; ownership then passes to Thread, and registration comes last because
    // TraitementTermine reads Thread.
    AThread->Start();
    Thread.reset(AThread.release());
    Inscrire();
  }

 protected:
  // Goes from the most general outcome to the most specific: an exception that ended the thread, a
  // path outside the roots, then the result of the request's kind. With a callback present, each
  // path through here sends one success or one failure, after any data.
  void TraitementTermine() override {
    // A request without a callback has still done its work, a file write included; only the answer
    // is dropped.
    if (!FCallback) return;
    const std::exception_ptr exception = Thread->GetExceptionNonGeree(true, false);
    if (exception) {
      FCallback->SignalerEchec(MessageExceptionThreadDistant(exception));
      return;
    }
    // A path test outside the roots answers not accessible, below.
    const TThreadSystemeFichiersDistant& thread = ThreadDe<TThreadSystemeFichiersDistant>();
    // Tested before the switch because the result fields then hold only their initial values: an
    // empty list would otherwise be sent as a successful listing.
    if (thread.FHorsRacines && FRequete != trTestChemin) {
      FCallback->SignalerEchec(
          Format(CallbackWorkerServiceSystemeFichiersADistance_RS_HorsRacines_S, thread.FCheminHorsRacines));
      return;
    }
    switch (FRequete) {
      case trTestChemin:
        Repondre<ICallbackAccesChemin>([&](ICallbackAccesChemin& ACallback) {
          ACallback.SetEstAccessible(ThreadDe<TThreadVerificationAccessibiliteChemin>().FEstAccessible);
        });
        break;
      case trRepertoiresFils:
        Repondre<ICallbackListeRepertoire>([&](ICallbackListeRepertoire& ACallback) {
          ACallback.SetRepertoires(ThreadDe<TThreadRepertoiresFils>().FRepertoiresFils);
        });
        break;
      case trRepertoiresEtFichiers:
        Repondre<ICallbackListeRepertoiresEtFichiers>([&](ICallbackListeRepertoiresEtFichiers& ACallback) {
          ACallback.SetRepertoires(ThreadDe<TThreadRepertoiresEtFichiers>().FRepertoiresEtFichiers);
        });
        break;
      case trLectureFichier: {
        const TThreadLectureContenuFichier& lecture = ThreadDe<TThreadLectureContenuFichier>();
        // Both refusals leave FContenu empty, so they must be told apart from a real answer before
        // the content is sent.
        if (lecture.FRefus == TypeRefusLecture::PasUnFichierOrdinaire) {
          FCallback->SignalerEchec(
              Format(CallbackWorkerServiceSystemeFichiersADistance_RS_PasUnFichierOrdinaire_S, lecture.FChemin));
        } else if (lecture.FRefus == TypeRefusLecture::TropGrand) {
          FCallback->SignalerEchec(Format(CallbackWorkerServiceSystemeFichiersADistance_RS_FichierTropGrand_SDD,
                                          lecture.FChemin, lecture.FTaille, lecture.FTailleMax));
        } else {
          Repondre<ICallbackContenuFichier>(
              [&](ICallbackContenuFichier& ACallback) { ACallback.SetContenu(lecture.FContenu); });
        }
        break;
      }
      case trEcritureFichier:
        // The writing thread swallows its errors and keeps only this flag, so the failure carries
        // no reason.
        if (ThreadDe<TThreadEcritureContenuFichier>().FEstEnregistre)
          FCallback->SignalerSucces();
        else
          FCallback->SignalerEchec(String());
        break;
    }
  }

 private:
  template <class TThread>
  const TThread& ThreadDe() const {
    // TThread must be the class of the thread given to Lancer, or a base of it, since static_cast
    // checks nothing at run time. Thread must already be set.
    return static_cast<const TThread&>(*Thread);
  }
  // The answer through the callback's interface I, then success; a failure
  // when the callback does not take that answer.
  template <class I, class F>
  void Repondre(F AReponse) {
    IPtr<I> callback;
    // FCallback is held through the interface common to all requests, which reports only success
    // or failure. The setters for the data belong to I, so the object is asked for that interface
    // first.
    if (!Supports<I>(IPtr<IInterface>(FCallback), callback)) {
      FCallback->SignalerEchec(
          ChargerChaineRessource(CallbackWorkerServiceSystemeFichiersADistance_RS_ReponseNonRecue));
      return;
    }
    // The data come before the success signal, so that whoever reacts to the signal finds them in
    // place.
    AReponse(*callback);
    callback->SignalerSucces();
  }

  // May be null: the launching methods do not check it, and TraitementTermine does so once the
  // thread has ended.
  IPtr<ICallbackStatutOperation> FCallback;
  TypeRequete FRequete;
};

// Starts one threaded request.
void LancerRequeteDistante(IPtr<ICallbackStatutOperation> ACallback, TServiceSystemeFichiers::TypeRequete ARequete,
                           std::unique_ptr<TThreadSystemeFichiersDistant> AThread) {
  // Nothing here keeps the request after this statement, so it relies on the registration that
  // Lancer makes.
  Creer<TServiceSystemeFichiers>(std::move(ACallback), ARequete)->Lancer(std::move(AThread));
}

// Answers a refused path: SignalerEchec with the message.
void RefuserCheminDistant(const IPtr<ICallbackStatutOperation>& ACallback, StringView AChemin) {
  // The null test is needed because the threaded requests call this without checking their
  // callback.
  if (ACallback)
    ACallback->SignalerEchec(Format(CallbackWorkerServiceSystemeFichiersADistance_RS_CheminIncorrect_S, AChemin));
}

// Answers a path outside the allowed roots: SignalerEchec with the message.
void RefuserCheminHorsRacines(const IPtr<ICallbackStatutOperation>& ACallback, StringView AChemin) {
  // ACallback must not be null: both callers return early when it is.
  ACallback->SignalerEchec(Format(CallbackWorkerServiceSystemeFichiersADistance_RS_HorsRacines_S, AChemin));
}

// Whether AChemin is ARacine or lies below it, name by name.
bool CheminSousRacineDistant(StringView AChemin, StringView ARacine) {
  // The root "/" already ends with the separator. Under the general rule below, "/etc" would be
  // refused because its character at index 1 is "e" and not "/".
  if (ARacine == u"/") return true;
  // With the root "/srv/data", the paths "/srv/data" and "/srv/data/x" pass, while "/srv/database"
  // fails because "b" follows the prefix. The size comparison comes first so that the index is not
  // read past the end.
  return AChemin.substr(0, ARacine.size()) == ARacine &&
         (AChemin.size() == ARacine.size() || AChemin[ARacine.size()] == u'/');
}

}  // namespace

// Splits a path into the longest root that holds it and the rest. With the roots "/srv" and
// "/srv/data", the path "/srv/data/x" gives "/srv/data" and "x" in whichever order they are
// listed. The comparison is by text, so the path and the roots must be normalised first. When the
// result is false, ARacine and AReste are left untouched.
bool RacineDuCheminDistant(const String& ACheminNormalise, const std::vector<String>& ARacines, String& ARacine,
                           String& AReste) {
  bool trouvee = false;
  for (const String& racine : ARacines) {
    // The root as written, then its real path: a path may name it either way.
    const std::optional<std::string> reelle = platform::CheminReelPrefixeExistant(StringVersUtf8(racine));
    // When there is no real path, the written form stands in for it; the second pass then changes
    // nothing, as it is no longer than the first.
    for (const String& forme : {racine, reelle ? Utf8VersString(*reelle) : racine}) {
      // A form replaces the one found only if it is strictly longer, so on equal lengths the first
      // one met stays.
      if (!CheminSousRacineDistant(ACheminNormalise, forme) || (trouvee && forme.size() <= ARacine.size())) continue;
      ARacine = forme;
      // Skips the root and the slash after it: for "/srv/data", 9 characters long, the rest starts
      // at 10. The root "/" is its own slash, so the rest starts at 1. A path equal to its root
      // ends before that index and leaves an empty rest.
      const size_t debut = forme == u"/" ? 1 : forme.size() + 1;
      AReste = debut < ACheminNormalise.size() ? ACheminNormalise.substr(debut) : String();
      trouvee = true;
    }
  }
  return trouvee;
}

// Accepts absolute paths only, up to and including the length limit. A null character is refused
// because system calls stop at it and would act on a shorter path than the one checked. ANormalise
// is written only on success.
bool NormaliserCheminDistant(StringView AChemin, String& ANormalise) {
  if (AChemin.empty() || AChemin.front() != u'/' || AChemin.size() > kLongueurMaxCheminDistant ||
      AChemin.find(u'\0') != StringView::npos)
    return false;
  // Trailing slashes are then removed, since the root comparison expects the separator after the
  // root and not inside it: a root kept as "/srv/data/" would not hold "/srv/data". The size test
  // keeps "/" itself.
  String normalise = TPath::Make(String(), AChemin, true);
  while (normalise.size() > 1 && normalise.back() == u'/') normalise.pop_back();
  ANormalise = std::move(normalise);
  return true;
}

// For names that are joined to a parent folder. A slash or ".." would let the result designate
// something other than a direct child of that folder.
bool NomSimpleDistant(StringView ANom) {
  return !ANom.empty() && ANom != u"." && ANom != u".." && ANom.size() <= kLongueurMaxCheminDistant &&
         ANom.find(u'/') == StringView::npos && ANom.find(u'\0') == StringView::npos;
}

// APersistance may be null and ARacineDonnees empty; the methods test for both when they use them.
TCallbackWorkerServiceSystemeFichiersADistance::TCallbackWorkerServiceSystemeFichiersADistance(
    IPtr<IPersistanceParametresApplicatif> APersistance, String ARacineDonnees)
    : TImplemente(true), FPersistance(std::move(APersistance)), FRacineDonnees(std::move(ARacineDonnees)) {}

// Without stored settings, without the node, or with a node flagged as a model, the list is empty
// and no error is raised.
TDisqueOuPartageDynArray TCallbackWorkerServiceSystemeFichiersADistance::PartagesMemorises() {
  TDisqueOuPartageDynArray partages;
  if (!FPersistance) return partages;
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  if (!FPersistance->AtteindreNoeud(kNoeudPartagesReseaux, noeud, modele, version) || modele) return partages;
  // Only the path is stored for a share, so the first field of each entry stays empty.
  for (const TNoeudDOM& partage : TXMLUtils::SelectionnerNoeuds(noeud, kElementPartage))
    partages.push_back({String(), TXMLUtils::ValeurTexte(partage, u"", u"")});
  return partages;
}

// Bounds the configured limit: a negative value falls back to the default and one above the
// ceiling is cut to it. Zero is kept, and then only empty files can be read.
int64_t TCallbackWorkerServiceSystemeFichiersADistance::TailleMaxLecture() {
  if (!FPersistance) return kTailleMaxLectureFichierDistantDefaut;
  const int64_t taille = TXMLUtils::ValeurInt64(FPersistance->GetNodeRoot(), kXPathTailleMaxLectureFichierDistant,
                                                kTailleMaxLectureFichierDistantDefaut);
  if (taille < 0) return kTailleMaxLectureFichierDistantDefaut;
  return std::min(taille, kTailleMaxLectureFichierDistantPlafond);
}

// Gathers the roots in order of priority: the data folder, the stored shares, then the configured
// roots. It runs in the requesting method and the threads get the resulting list, so they do not
// read the settings themselves.
std::vector<String> TCallbackWorkerServiceSystemeFichiersADistance::RacinesAutorisees() {
  std::vector<String> racines;
  const auto ajouter = [&racines](StringView ATexte) {
    String normalise;
    // Once the maximum is reached, later entries are ignored, which is why the order of the
    // sources counts. An entry that cannot be normalised is skipped without an error.
    if (racines.size() < kNombreMaxRacinesAutorisees && NormaliserCheminDistant(ATexte, normalise))
      racines.push_back(std::move(normalise));
  };
  if (!FRacineDonnees.empty()) ajouter(FRacineDonnees);
  for (const TypeDisqueOuPartage& partage : PartagesMemorises()) {
    // A network share ("//serveur/partage") is no local folder.
    if (partage.Chemin.rfind(u"//", 0) != 0) ajouter(partage.Chemin);
  }
  if (FPersistance) {
    for (const TNoeudDOM& racine :
         TXMLUtils::SelectionnerNoeuds(FPersistance->GetNodeRoot(), kXPathRacinesFichiersDistants))
      ajouter(TXMLUtils::ValeurTexte(racine, u"", u""));
  }
  return racines;
}

void TCallbackWorkerServiceSystemeFichiersADistance::GetInfosServeur(const IPtr<ICallbackInfoServeur>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!ACallback) return;
  try {
    // Everything that may fail is gathered before the first setter is called, so a failure while
    // gathering reaches the callback without partial data.
    TDisqueOuPartageDynArray disques;
    for (const std::string& point : platform::PointsDeMontageDisquesLocaux()) {
      const String chemin = Utf8VersString(point);
      // The mount point fills both fields of the entry.
      disques.push_back({chemin, chemin});
    }
    // AppelerPlateforme turns a platform error into the exception type that the handler below
    // catches.
    const String utilisateur = Utf8VersString(AppelerPlateforme([] { return platform::NomConnexion(); }));
    const String machine = GetNomDNSPoste();
    const TDisqueOuPartageDynArray partages = PartagesMemorises();
    ACallback->SetNomUtilisateur(utilisateur);
    // Accounts belong to no domain here.
    ACallback->SetNomDomaine(String());
    ACallback->SetNomMachineServeur(machine);
    ACallback->SetDisquesLocaux(disques);
    ACallback->SetPartagesMemorises(partages);
  } catch (const Exception& e) {
    ACallback->SignalerEchec(e.Message());
    return;
  }
  // Kept outside the try block, so that an exception raised by this signal does not lead to a
  // failure signal as well.
  ACallback->SignalerSucces();
}

void TCallbackWorkerServiceSystemeFichiersADistance::GetPartageMemorises(
    const IPtr<ICallbackPartageMemorises>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!ACallback) return;
  // An empty list is still a success, for instance when there are no stored settings.
  ACallback->SetPartagesMemorises(PartagesMemorises());
  ACallback->SignalerSucces();
}

void TCallbackWorkerServiceSystemeFichiersADistance::TestAccesChemin(const String& AChemin, bool ACheminEstUnFichier,
                                                                     bool AVerifierDroitEcrire,
                                                                     const IPtr<ICallbackAccesChemin>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  auto thread = std::make_unique<TThreadVerificationAccessibiliteChemin>();
  // A path that is not absolute and correct is tested as the empty path:
  // not accessible.
  if (!NormaliserCheminDistant(AChemin, thread->FChemin)) thread->FChemin.clear();
  thread->FCheminEstUnFichier = ACheminEstUnFichier;
  thread->FRacines = RacinesAutorisees();
  thread->FVerifierDroitEnEcriture = AVerifierDroitEcrire;
  // The thread starts inside this call, so each of its input fields has to be set beforehand.
  LancerRequeteDistante(IPtr<ICallbackStatutOperation>(ACallback), TServiceSystemeFichiers::trTestChemin,
                        std::move(thread));
}

void TCallbackWorkerServiceSystemeFichiersADistance::GetRepertoiresFils(
    const String& ARepertoirePere, bool AFichiersCaches, const IPtr<ICallbackListeRepertoire>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  auto thread = std::make_unique<TThreadRepertoiresFils>();
  // On a refusal the thread object is destroyed without having been started, and the callback is
  // answered at once.
  if (!NormaliserCheminDistant(ARepertoirePere, thread->FRepertoirePere))
    return RefuserCheminDistant(IPtr<ICallbackStatutOperation>(ACallback), ARepertoirePere);
  thread->FFichiersCaches = AFichiersCaches;
  thread->FRacines = RacinesAutorisees();
  LancerRequeteDistante(IPtr<ICallbackStatutOperation>(ACallback), TServiceSystemeFichiers::trRepertoiresFils,
                        std::move(thread));
}

void TCallbackWorkerServiceSystemeFichiersADistance::GetRepertoiresEtFichiers(
    const String& ARepertoirePere, const std::vector<String>& AFiltres, bool AFichiersCaches,
    const IPtr<ICallbackListeRepertoiresEtFichiers>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  auto thread = std::make_unique<TThreadRepertoiresEtFichiers>();
  if (!NormaliserCheminDistant(ARepertoirePere, thread->FRepertoirePere))
    return RefuserCheminDistant(IPtr<ICallbackStatutOperation>(ACallback), ARepertoirePere);
  // Each file name may be compared with each mask, so the number of masks is bounded. A list of
  // exactly the maximum length is accepted.
  if (AFiltres.size() > kNombreMaxFiltresListe) {
    if (ACallback)
      ACallback->SignalerEchec(Format(CallbackWorkerServiceSystemeFichiersADistance_RS_TropDeFiltres_D,
                                      static_cast<int32_t>(kNombreMaxFiltresListe)));
    return;
  }
  thread->FFiltres = AFiltres;
  thread->FFichiersCaches = AFichiersCaches;
  thread->FRacines = RacinesAutorisees();
  LancerRequeteDistante(IPtr<ICallbackStatutOperation>(ACallback), TServiceSystemeFichiers::trRepertoiresEtFichiers,
                        std::move(thread));
}

void TCallbackWorkerServiceSystemeFichiersADistance::CreerDossier(const String& ADossierPere,
                                                                  const String& ANouveauRepertoire,
                                                                  const IPtr<ICallbackStatutOperation>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!ACallback) return;
  String pere;
  if (!NormaliserCheminDistant(ADossierPere, pere)) return RefuserCheminDistant(ACallback, ADossierPere);
  if (!NomSimpleDistant(ANouveauRepertoire)) {
    ACallback->SignalerEchec(
        Format(CallbackWorkerServiceSystemeFichiersADistance_RS_NomIncorrect_S, ANouveauRepertoire));
    return;
  }
  // The complete path, new name included, is what gets checked against the roots. The descent
  // below runs with AParent false and ACreer true, so the last name is created like any missing
  // parent and "nom" stays empty.
  const String demande = TPath::Make(pere, ANouveauRepertoire);
  try {
    // The folder and its missing parents are made on the way.
    platform::TDossierSousRacine dossier;
    std::string nom;
    // The roots are collected inside the wrapped call too, so a platform error raised while
    // reading them is translated like the others.
    const platform::TIssueSousRacine issue = AppelerPlateforme(
        [&] { return AtteindreCheminDistant(demande, RacinesAutorisees(), false, true, dossier, nom); });
    if (issue == platform::TIssueSousRacine::HorsRacine) return RefuserCheminHorsRacines(ACallback, demande);
    // The error is thrown inside AppelerPlateforme only to be translated, so that the handler
    // below receives the system's message for a path not found.
    if (issue != platform::TIssueSousRacine::Atteint)
      AppelerPlateforme([] { throw platform::ErreurPlateforme("CreateDirectory", platform::ERROR_PATH_NOT_FOUND); });
  } catch (const Exception& e) {
    ACallback->SignalerEchec(e.Message());
    return;
  }
  ACallback->SignalerSucces();
}

void TCallbackWorkerServiceSystemeFichiersADistance::RenommerDossier(const String& ADossierPere,
                                                                     const String& AAncienNom,
                                                                     const String& ANouveauNom,
                                                                     const IPtr<ICallbackStatutOperation>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!ACallback) return;
  String pere;
  if (!NormaliserCheminDistant(ADossierPere, pere)) return RefuserCheminDistant(ACallback, ADossierPere);
  // Both names are checked before the disk is touched, and the first incorrect one is the one
  // reported.
  for (const String* nom : {&AAncienNom, &ANouveauNom}) {
    if (!NomSimpleDistant(*nom)) {
      ACallback->SignalerEchec(Format(CallbackWorkerServiceSystemeFichiersADistance_RS_NomIncorrect_S, *nom));
      return;
    }
  }
  // The names stay in the folder reached, and the renaming acts through it:
  // a link of the old name is renamed itself, never over what has the new
  // name already.
  try {
    platform::TDossierSousRacine dossier;
    std::string nom;
    // The descent stops at the parent folder, so entries directly under a root can be renamed.
    // Renaming a root itself would need its own parent to be held by another root.
    const platform::TIssueSousRacine issue = AppelerPlateforme(
        [&] { return AtteindreCheminDistant(pere, RacinesAutorisees(), false, false, dossier, nom); });
    if (issue == platform::TIssueSousRacine::HorsRacine) return RefuserCheminHorsRacines(ACallback, pere);
    if (issue != platform::TIssueSousRacine::Atteint)
      AppelerPlateforme([] { throw platform::ErreurPlateforme("MoveFile", platform::ERROR_PATH_NOT_FOUND); });
    // Renommer is called without AppelerPlateforme so that the raw error code can still be read. A
    // name already taken gets its own message with the full path; any other code is rethrown to
    // the outer handlers.
    try {
      dossier.Renommer(StringVersUtf8(AAncienNom), StringVersUtf8(ANouveauNom));
    } catch (const platform::ErreurPlateforme& e) {
      if (e.Code() != platform::ERROR_ALREADY_EXISTS) throw;
      ACallback->SignalerEchec(
          Format(CallbackWorkerServiceSystemeFichiersADistance_RS_NomExistant_S, TPath::Make(pere, ANouveauNom)));
      return;
    }
  } catch (const platform::ErreurPlateforme& e) {
    // Errors of Renommer arrive here untranslated, so MessageException builds their text. Those
    // that went through AppelerPlateforme reach the next handler.
    ACallback->SignalerEchec(MessageException(e));
    return;
  } catch (const Exception& e) {
    ACallback->SignalerEchec(e.Message());
    return;
  }
  ACallback->SignalerSucces();
}

void TCallbackWorkerServiceSystemeFichiersADistance::EditerPartage(const String& ANomPartage, bool APartage,
                                                                   const IPtr<ICallbackStatutOperation>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!ACallback) return;
  // Without stored settings there is nothing to change, and the request counts as done.
  if (!FPersistance) {
    ACallback->SignalerSucces();
    return;
  }
  if (ANomPartage.empty() || ANomPartage.size() > kLongueurMaxPartage || ANomPartage.find(u'\0') != String::npos) {
    ACallback->SignalerEchec(ChargerChaineRessource(CallbackWorkerServiceSystemeFichiersADistance_RS_PartageIncorrect));
    return;
  }
  try {
    const TNoeudDOM noeud = FPersistance->AjouterNoeud(kNoeudPartagesReseaux, 1, false);
    // The share's text is a variable of the selection, never part of it.
    const TNoeudDOM existant =
        TXMLUtils::SelectionnerNoeud(noeud, u"PARTAGE[text()=$partage]", {{"partage", StringVersUtf8(ANomPartage)}});
    // The existing entry is removed in both cases, then added again if APartage is true. Adding a
    // share twice therefore leaves one entry, and removing one that is not there still succeeds.
    if (!existant.EstNul()) TXMLUtils::SupprimerNoeud(existant);
    // The text is stored as given and normalised only when the roots are gathered. A share whose
    // text is not an absolute path is therefore listed but opens no root.
    if (APartage) TXMLUtils::AjouterNoeudTexte(noeud, kElementPartage, ANomPartage);
    if (!FPersistance->EcrireFichier()) {
      ACallback->SignalerEchec(
          ChargerChaineRessource(CallbackWorkerServiceSystemeFichiersADistance_RS_EcritureParametresRefusee));
      return;
    }
  } catch (const Exception& e) {
    ACallback->SignalerEchec(e.Message());
    return;
  }
  ACallback->SignalerSucces();
}

void TCallbackWorkerServiceSystemeFichiersADistance::RecupererContenuFichier(
    const String& AChemin, const IPtr<ICallbackContenuFichier>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  auto thread = std::make_unique<TThreadLectureContenuFichier>();
  if (!NormaliserCheminDistant(AChemin, thread->FChemin))
    return RefuserCheminDistant(IPtr<ICallbackStatutOperation>(ACallback), AChemin);
  // The limit is read at the time of the request, so a changed setting applies from the next read.
  thread->FTailleMax = TailleMaxLecture();
  thread->FRacines = RacinesAutorisees();
  LancerRequeteDistante(IPtr<ICallbackStatutOperation>(ACallback), TServiceSystemeFichiers::trLectureFichier,
                        std::move(thread));
}

void TCallbackWorkerServiceSystemeFichiersADistance::EnregistrerContenuFichier(
    const String& AChemin, const std::vector<uint8_t>& AContenu, const IPtr<ICallbackStatutOperation>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  auto thread = std::make_unique<TThreadEcritureContenuFichier>();
  // "/" has no last name to write to and is refused at once. Any other path equal to an allowed
  // root passes here and ends unwritten in the thread, through its empty name.
  if (!NormaliserCheminDistant(AChemin, thread->FChemin) || thread->FChemin == u"/")
    return RefuserCheminDistant(ACallback, AChemin);
  // Copied because the thread may still be writing after this method has returned and the caller's
  // buffer is gone.
  thread->FContenu = AContenu;
  thread->FRacines = RacinesAutorisees();
  LancerRequeteDistante(ACallback, TServiceSystemeFichiers::trEcritureFichier, std::move(thread));
}

// With a null APersistance and an empty ARacineDonnees there are no allowed roots, so each
// well-formed path is treated as lying outside them.
IPtr<ICallbackWorkerServiceSystemeFichiersADistance> CreerWorkerSystemeFichiersADistance(
    IPtr<IPersistanceParametresApplicatif> APersistance, String ARacineDonnees) {
  return IPtr<ICallbackWorkerServiceSystemeFichiersADistance>(
      Creer<TCallbackWorkerServiceSystemeFichiersADistance>(std::move(APersistance), std::move(ARacineDonnees)));
}

}  // namespace ql
