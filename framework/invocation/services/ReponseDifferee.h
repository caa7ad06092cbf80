// A served call answered later: a method that waits on something outside
// (a callback of another service, a peer, a mail or HTTP server) takes its
// call's deferred answer, returns at once and completes the answer once the
// outcome is known, so that the main loop serves the other calls meanwhile
// instead of waiting nested inside the method.
//
// The transport serving a request opens a TPorteeAppelServi around it with
// how to send its answer later; the generic proxy lets the method it calls,
// and only that one (not a call it makes in turn), take the answer with
// PrendreReponseDifferee. Once the method has returned, the transport sends
// nothing when the answer was taken and is still pending; when the method
// completed it before returning, the transport sends it as a direct one.
// The answer's bytes are those of a direct answer: the method's result
// written by its own serializer, or the exception raised.
//
// The SOAP dispatcher does the same for an operation, writing its envelope
// (web/http/soap/RegistresSoap.h).
//
// Only a method whose one output is its result (or that has none) can defer;
// PrendreReponseDifferee answers an empty handle for the others, and for a
// call no transport serves (an in-process call): the method then does its
// work as before. The first completion counts, the others do nothing; a
// completion from another thread is posted to the main loop (a failure then
// goes as Exception with its message). With
// DefinirDelai, the call is answered with Exception(the resource text) once
// the delay passes on the main loop; when the last handle goes without a completion
// the call is answered "Appel abandonné sans réponse". An exception the
// method raises after taking the answer is its answer: the handle is then
// cut. The transport's sender is bound to its owner's life token, so that an
// answer completed after its connection or interlocutor went sends nothing.
//
//   TReponseDifferee reponse = PrendreReponseDifferee();
//   if (!reponse) return Attendre();            // served in-process: as before
//   reponse.DefinirDelai(50000, Unit_RS_Delai);  // Exception(that text) then
//   callback->ApresFin([reponse]() mutable { reponse.Terminer(String(u"fait")); });
//   return String();                              // not sent
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/DeclarationsSerialisation.h"

namespace ql {

QL_RESOURCESTRING(ReponseDifferee_RS_AppelAbandonne, u"Appel abandonné sans réponse")

struct IInfoServiceInvocable;

// How the transport sends a served call's answer: AStatut 0 with the
// answer's bytes, 1 with a serialized exception (SerialiserException).
struct TDestinationReponseDifferee {
  std::function<void(uint8_t AStatut, std::vector<uint8_t> AOctets)> Envoyer;
  std::function<std::vector<uint8_t>(const std::exception&)> SerialiserException;
};

class TReponseDifferee {
 public:
  struct TEtat;

  TReponseDifferee() = default;
  explicit TReponseDifferee(std::shared_ptr<TEtat> AEtat);

  explicit operator bool() const { return FEtat != nullptr; }

  // After ADelaiMs on the main loop, answers Exception(AMessage's text)
  // unless completed before; a declared resource string. Main thread.
  void DefinirDelai(int64_t ADelaiMs, const TResourceString& AMessage);

  // The method's completion: without a result (a method without output)...
  void Terminer();
  // ... with its result, of the method's result type...
  template <class T>
  void Terminer(const T& AResultat) {
    TerminerAvecValeur(&AResultat, sizeof(T));
  }
  // ... or with a failure, answered as the method raising it.
  void TerminerEnEchec(const std::exception& AException);

  // Whether the answer was completed (or timed out, or cut). Main thread.
  [[nodiscard]] bool EstTerminee() const;

 private:
  void TerminerAvecValeur(const void* AValeur, size_t ATaille);

  std::shared_ptr<TEtat> FEtat;
};

// The deferred answer of the call being served, when its method may defer;
// an empty handle otherwise. Main thread.
[[nodiscard]] TReponseDifferee PrendreReponseDifferee();

// Opened by a transport around the service call of a request it answers.
// Left by an exception, it cuts the answer taken: the exception is the
// answer.
class TPorteeAppelServi {
 public:
  explicit TPorteeAppelServi(TDestinationReponseDifferee ADestination);
  ~TPorteeAppelServi();
  TPorteeAppelServi(const TPorteeAppelServi&) = delete;
  TPorteeAppelServi& operator=(const TPorteeAppelServi&) = delete;

  // Once the call returned: whether its answer was taken. When it was
  // completed meanwhile, its status and bytes go to AStatut and AOctets and
  // the transport sends them itself (true); otherwise (false) the answer
  // goes when completed.
  [[nodiscard]] bool Differee() const { return FEtat != nullptr; }
  [[nodiscard]] bool PrendreReponseTerminee(uint8_t& AStatut, std::vector<uint8_t>& AOctets);

  // For the generic proxy: the scope of the request it serves now (nil
  // when none, or when a method called already took it), taken away so
  // that the calls its method makes see none.
  [[nodiscard]] static TPorteeAppelServi* Reserver();

 private:
  friend class TPorteeMethodeServie;
  friend TReponseDifferee PrendreReponseDifferee();

  TDestinationReponseDifferee FDestination;
  TPorteeAppelServi* FPrecedente;
  int FExceptionsEnCours;
  std::shared_ptr<TReponseDifferee::TEtat> FEtat;
};

// Opened by the generic proxy around the method it calls for a request
// (AAppel: the transport's scope Reserver answered, nil allowed): how to
// write the method's result, for PrendreReponseDifferee. Closed normally
// (Fermer) once the method returned; otherwise (the method raised) the
// taken answer is cut.
// Another dispatcher (SOAP) writes the answer itself: AEcrire gets the
// result's address (nil without result, AAvecResultat false) and its size,
// and answers the answer's bytes; it opens the scope only for a method that
// may defer (nil AAppel otherwise, still reserved).
using TEcritureReponseDifferee = std::function<std::vector<uint8_t>(const void* AValeur, size_t ATaille)>;

class TPorteeMethodeServie {
 public:
  // AInfoService and AContexte are held by the caller while the scope
  // lives; a deferred answer takes references of its own.
  TPorteeMethodeServie(TPorteeAppelServi* AAppel, const IPtr<IInfoServiceInvocable>& AInfoService,
                       int32_t AIndiceMethode, TypeClasseFormatSerialisation AFormat,
                       const IPtr<IContexteSerialisation>& AContexte);
  TPorteeMethodeServie(TPorteeAppelServi* AAppel, bool AAvecResultat, TEcritureReponseDifferee AEcrire);
  ~TPorteeMethodeServie();
  TPorteeMethodeServie(const TPorteeMethodeServie&) = delete;
  TPorteeMethodeServie& operator=(const TPorteeMethodeServie&) = delete;

  // The method returned: whether it took its answer (then nothing is
  // written now).
  [[nodiscard]] bool Fermer();

 private:
  friend TReponseDifferee PrendreReponseDifferee();

  TPorteeAppelServi* FAppel;
  TPorteeMethodeServie* FPrecedente;
  IInfoServiceInvocable* FInfoService = nullptr;
  int32_t FIndiceMethode = 0;
  TypeClasseFormatSerialisation FFormat = nullptr;
  IContexteSerialisation* FContexte = nullptr;
  bool FAvecResultat = false;
  TEcritureReponseDifferee FEcrire;
  bool FFermee = false;
};

}  // namespace ql
