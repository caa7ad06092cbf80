// The downloads of the file-update manager: a worker thread fetches the
// references it is handed, one at a time, each into a temporary file beside
// its saved copy (encrypted when asked), and keeps the results; an idle-time
// application service on the main thread hands it the pending references and
// passes its results to the manager's callback.
//
// Each request has time-outs (connection, sending, receiving) and a cap on
// its body; stopping the thread interrupts the transfer under way, so that a
// silent server never holds the controller's shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "comm/http/I_SessionsClientsHttp.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/EvenementThread.h"
#include "framework/boucle/QLThread.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/boucle/VerificateurSequence.h"
#include "platform/fichiers/Fichier.h"

namespace ql {

QL_RESOURCESTRING(ServiceQuorlaneMiseAJourFichiers_RS_UrlIncorrecte, u"Adresse de téléchargement incorrecte : %s")

class TRequeteHttp;

// A download to make. CheminEnregistrement: the saved copy, beside which the
// content is written.
struct TypeReferenceTelechargement {
  TGUID Identifiant;
  String Url;
  bool AChiffrer = false;
  String CheminEnregistrement;
};

// A download made. On success Remplacement holds the content, not yet in
// place (Chemin is its temporary file): Valider puts it over the saved copy,
// dropping it removes the temporary file. Url: the address fetched.
struct TypeResultatTelechargement {
  TGUID Identifiant;
  String Chemin;
  bool EstUneErreur = false;
  String Erreur;
  String Url;
  std::shared_ptr<platform::TRemplacementFichier> Remplacement;
};

using TCallbackResultatsTelechargement = std::function<void(std::vector<TypeResultatTelechargement>& AResultats)>;

// The bounds of each download.
struct TypeLimitesTelechargement {
  int32_t DelaiConnexionMs = 60000;
  int32_t DelaiEnvoiMs = 30000;
  int32_t DelaiReceptionMs = 30000;
  // A larger body fails the download and nothing of it is kept.
  std::size_t TailleMaxCorps = std::size_t{32} << 20;
  // The whole download's bound; 0: the phases' only.
  int32_t DelaiTotalMs = 0;
  // Addresses given on an administrator's word: https only, the host
  // resolved once and checked against the process's allow-list
  // (framework/reseau/ControleUrlSortante.h), the connection made to the
  // checked address, no redirect followed; a refused address fails the
  // download before anything is contacted.
  bool ControlerAdresses = false;
};

// Whether a content type (its parameters in any order and letter case, the
// value quoted or not) declares the UTF-8 charset.
bool TypeContenuEnUtf8(StringView ATypeContenu);

class TThreadMiseAjourFichiers : public TQLThread {
 public:
  // Takes a new sessions object of ASessionsHttp for its own use, and copies
  // the key and the initialisation vector (wiped once its cipher is built).
  TThreadMiseAjourFichiers(const IPtr<ISessionsClientsHttp>& ASessionsHttp, const std::vector<uint8_t>& ACleAES,
                           const std::vector<uint8_t>& AVecteurInitialisation,
                           const TypeLimitesTelechargement& ALimites);
  ~TThreadMiseAjourFichiers() override;

  // From any thread: appends the references and wakes the thread.
  void AjouterReferences(std::vector<TypeReferenceTelechargement> AReferences);
  // From any thread: takes every result kept so far.
  std::vector<TypeResultatTelechargement> RecupererResultats();
  // Interrupts the transfer under way and waits for the end of the thread.
  void Arreter();

 protected:
  void Execute() override;
  void TerminatedSet() override;

 private:
  TypeResultatTelechargement Telecharger(const TypeReferenceTelechargement& AReference,
                                         const IPtr<IAttente>& AAttente, const IPtr<IChiffreur>& AChiffreur);

  const TypeLimitesTelechargement FLimites;
  platform::TMutex FSectionCritique;
  std::vector<TypeReferenceTelechargement> FListeFichiersATelecharger QL_GARDE_PAR(FSectionCritique);
  std::vector<TypeResultatTelechargement> FResultats QL_GARDE_PAR(FSectionCritique);
  // The request under way, interrupted by a stop.
  TRequeteHttp* FRequeteEnCours QL_GARDE_PAR(FSectionCritique) = nullptr;
  TEvenementThread FEvenement{false};
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  std::vector<uint8_t> FCleAES;
  std::vector<uint8_t> FVecteurInitialisation;
};

struct IServiceQuorlaneMiseAJourFichiers : virtual IServiceQuorlane {
  static constexpr TGUID IID = QL_GUID("{6053C1B2-6FB7-4BD7-BD04-4275E77246A6}");

  // Queues a download; an empty address is ignored.
  virtual void AjouterReference(const TypeReferenceTelechargement& AReference) = 0;
  virtual void SetCallbackResultats(TCallbackResultatsTelechargement ACallback) = 0;
};

// Active while its worker thread exists: activation starts a thread,
// deactivation stops it, hands its last results to the callback and drops
// the pending references. Main thread only.
class TServiceQuorlaneMiseAJourFichiers
    : public TImplemente<TServiceQuorlaneNonReentrant, IServiceQuorlaneMiseAJourFichiers> {
  QL_CLASSE(TServiceQuorlaneMiseAJourFichiers, TServiceQuorlaneNonReentrant)

 public:
  TServiceQuorlaneMiseAJourFichiers(IPtr<ISessionsClientsHttp> ASessionsHttp, std::vector<uint8_t> ACleAES,
                                    std::vector<uint8_t> AVecteurInitialisation,
                                    const TypeLimitesTelechargement& ALimites);
  ~TServiceQuorlaneMiseAJourFichiers() override;

  bool GetActif() override;
  void SetActif(bool AActif) override;
  // Hands the thread's results to the callback, then the pending
  // references to the thread. Always true.
  bool Executer() override;

  void AjouterReference(const TypeReferenceTelechargement& AReference) override;
  void SetCallbackResultats(TCallbackResultatsTelechargement ACallback) override;

 private:
  void Livrer(std::vector<TypeResultatTelechargement> AResultats);

  const IPtr<ISessionsClientsHttp> FSessionsHttp;
  const TypeLimitesTelechargement FLimites;
  std::vector<uint8_t> FCleAES;
  std::vector<uint8_t> FVecteurInitialisation;
  TThreadPossede<TThreadMiseAjourFichiers> FThread;
  std::vector<TypeReferenceTelechargement> FReferencesEnAttente;
  TCallbackResultatsTelechargement FCallback;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
