/*
 * Turns a caught exception into bytes and rebuilds it from them. Writing goes through a binary
 * formatter, which calls the exception's own Serialiser; reading checks the class named in the
 * data, then has the formatter create and fill the object. Creation depends on the instantiator
 * attached to the class's metadata entry, so a class must be declared before it can be read back.
 * Each derived class handles the inherited data first and its own after, in the same order both
 * ways.
 */
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

// ---- TInstanciateurExceptionSerialisable ----

TInstanciateurExceptionSerialisable::TInstanciateurExceptionSerialisable(TClasse AClasse,
                                                                         TFabriqueExceptionSerialisable AFabrique)
    : TCustomInstanciateur(AClasse), FFabrique(AFabrique) {}

TObject* TInstanciateurExceptionSerialisable::Instancier() { return FFabrique(); }

// ---- EExceptionSerialisable ----

EExceptionSerialisable::EExceptionSerialisable(String AMessage) : Exception(std::move(AMessage)) {}

HRESULT EExceptionSerialisable::QueryInterface(const TGUID& AIID, TReponseInterface& AReponse) {
  return ObtenirInterface(AIID, AReponse) ? S_OK : E_NOINTERFACE;
}

// The identifier goes unused here because AReponse decides whether each offered interface is the
// one wanted; the first accepted offer ends the chain.
bool EExceptionSerialisable::ObtenirInterface(const TGUID&, TReponseInterface& AReponse) {
  return AReponse.Repondre(static_cast<IInterface*>(this)) || AReponse.Repondre(static_cast<IFSTout*>(this)) ||
         AReponse.Repondre(static_cast<IAvecMetaInfoClasse*>(this));
}

void EExceptionSerialisable::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  AFormateur.EcrireString(Message());
}

void EExceptionSerialisable::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  SetMessage(AFormateur.LireString());
}

IPtr<IMetaInfoClasse> EExceptionSerialisable::GetMetaInfoClasse() {
  TSectionMetaInfo section;
  return TSingletonMetaInfo::GetMetaInfoClasse(ClassType());
}

void EExceptionSerialisable::AttacherInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo,
                                                   const IPtr<TCustomInstanciateur>& AInstanciateur) {
  // The temporary reference moves onto the entry once attached; a refused
  // attachment frees the instantiator with it.
  AMetaInfo->AttacherExtension(IInstanciateur::IID, AInstanciateur.Get());
}

IPtr<IMetaInfoClasse> EExceptionSerialisable::DeclarerMetaInfoClasse(TClasse AClasse, TDeclarerExtensions ADeclarer) {
  // Held until the return, so the lookup, the test for an instantiator and the attachment all
  // happen within one section.
  TSectionMetaInfo section;
  IPtr<IMetaInfoClasse> entree = TSingletonMetaInfo::GetMetaInfoClasse(AClasse);
  // A repeated declaration finds the instantiator already there and just returns the entry; a null
  // entry is returned untouched.
  if (entree && !Supports<IInstanciateur>(entree)) ADeclarer(entree);
  return entree;
}

// ---- EExceptionSerialisableAvecTitre ----

EExceptionSerialisableAvecTitre::EExceptionSerialisableAvecTitre(String AMessage, String ATitre)
    : EExceptionSerialisable(std::move(AMessage)), FTitre(std::move(ATitre)) {}

void EExceptionSerialisableAvecTitre::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FTitre);
}

void EExceptionSerialisableAvecTitre::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  // The message must come first, as in Serialiser: both fields are strings, so reversed reads
  // would exchange them without a type mismatch.
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  FTitre = AFormateur.LireString();
}

// ---- EExceptionRendueSerialisable ----

EExceptionRendueSerialisable::EExceptionRendueSerialisable(String AMessage, String ANomClasseExceptionOrigine)
    : EExceptionSerialisable(std::move(AMessage)), FNomClasseExceptionOrigine(std::move(ANomClasseExceptionOrigine)) {}

void EExceptionRendueSerialisable::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FNomClasseExceptionOrigine);
}

void EExceptionRendueSerialisable::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  FNomClasseExceptionOrigine = AFormateur.LireString();
}

// ---- Crossing a remote call ----

std::vector<uint8_t> ExceptionEnOctets(const std::exception& AException,
                                       const IPtr<IContexteSerialisation>& AContexte) {
  TBytesStream flux;
  IPtr<IBinaryFormatter> formateur = CreerFormateurBinaire(flux, AContexte);
  if (const auto* serialisable = dynamic_cast<const EExceptionSerialisable*>(&AException)) {
    // Writing reads the exception only; the formatter's contract takes it as
    // a plain object.
    formateur->EcrireObjetClasse(const_cast<EExceptionSerialisable*>(serialisable), TFSTout::Classe());
  } else {
    // Can live on the stack because interface references taken during writing never free it:
    // _Release only answers 1.
    EExceptionRendueSerialisable rendue(MessageException(AException), NomClasseException(AException));
    formateur->EcrireObjetClasse(&rendue, TFSTout::Classe());
  }
  return flux.ExtraireBytes();
}

std::unique_ptr<Exception> ExceptionDepuisOctets(const std::vector<uint8_t>& AOctets,
                                                 const IPtr<IContexteSerialisation>& AContexte) {
  TBytesStream flux(AOctets);
  IPtr<IBinaryFormatter> formateur = CreerFormateurBinaire(flux, AContexte);
  // In the binary form an object begins with its class's metadata name: the
  // class is checked from it before anything is created.
  const TClasse classe = formateur->LireMetaInfoClasse();
  if (classe == nullptr || !classe->InheritsFrom(Exception::ClassInfo())) LeverErreurTranstypage();
  // Checking the class consumed its name from the stream, and LireObjetClasse needs to start from
  // that name again.
  flux.SetPosition(0);
  // Owned as a TObject until the cast succeeds, so a failed cast still destroys the object while
  // the error propagates.
  std::unique_ptr<TObject> objet(formateur->LireObjetClasse(TFSTout::Classe(), Exception::ClassInfo()));
  auto* exception = dynamic_cast<Exception*>(objet.get());
  if (exception == nullptr) LeverErreurTranstypage();
  (void)objet.release();
  return std::unique_ptr<Exception>(exception);
}

void LeverException(const Exception& AException) {
  // Lever is virtual and never returns, so a serializable exception leaves here with its own
  // class. Throwing through this reference instead would copy only its EExceptionSerialisable
  // part.
  if (const auto* serialisable = dynamic_cast<const EExceptionSerialisable*>(&AException)) serialisable->Lever();
  throw AException;
}

namespace {

// Declares the three classes during static initialisation, which gives their entries the
// instantiators needed for reading. A further exception class needs its own declaration in the
// same manner.
struct TInitialisationExceptionSerialisable {
  TInitialisationExceptionSerialisable() {
    QL_DECLARER_META_INFO_CLASSE(EExceptionSerialisable);
    QL_DECLARER_META_INFO_CLASSE(EExceptionSerialisableAvecTitre);
    QL_DECLARER_META_INFO_CLASSE(EExceptionRendueSerialisable);
  }
} const InitialisationExceptionSerialisable;

}  // namespace

}  // namespace ql
