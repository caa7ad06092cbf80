// The user session of a remote call, as the serving side's rights checks
// and the session manager read it, and the exception of a missing right.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

class TObject;
class TQui;

QL_RESOURCESTRING(I_SessionUtilisateur_RS_DroitsInsuffisants, u"Droits insuffisants")
QL_RESOURCESTRING(I_SessionUtilisateur_RS_SessionInvalide, u"Session invalide")

// A right the caller's session lacks; travels back to the remote caller.
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionDroitsInsuffisants, EExceptionSerialisable)

// The kinds of session: the program's own, an executable client's, an HTTP
// client's, an API caller's.
QL_ENUMERATION(TypeGenreSession, gsApplicative, gsClientExecutable, gsClientHttp, gsApi)
using TypeGenresSession = TSetOf<TypeGenreSession>;

// The status of a client's connection, reported in login answers.
QL_ENUMERATION(TypeStatutConnexion, AutoriseModif, AutoriseModifRestreinte, AutoriseConsult, DemandeModif,
               DemandeModifRestreinte, DemandeConsult, NonAutorise, DemandeInvite, DemandeAdmin, DemandeAutomatique)

// What a session's caller was granted at login, given at creation.
struct TypeDescripteurAcces {
  uint8_t StatutDemande = 0;
  TypeStatutConnexion Statut = AutoriseModif;
  // The kind of user, tested by the who-object creators.
  uint8_t GenreUtilisateur = 0;
  int32_t IdentUtilisateur = 0;
  // The login protocol (4 for the HTTP sessions shown to administrators).
  uint8_t Protocole = 0;
  friend bool operator==(const TypeDescripteurAcces&, const TypeDescripteurAcces&) = default;
};
QL_ARTICLE(TypeDescripteurAcces, StatutDemande, Statut, GenreUtilisateur, IdentUtilisateur, Protocole)

struct ISessionUtilisateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D41B7A93-2E05-4F6C-8A19-7C3E5B0F62D8}");

  // The who-object forgets its cached data (its hook gets the three
  // arguments: what asked for it, the in-memory base and its stored base,
  // each possibly nil), then every extension of either dictionary that
  // supports IReinitialisationCachesSession forgets its own, once each.
  virtual void ReinitialiserCaches(TObject* AEmetteur, TObject* ABase, TObject* ABaseStockee) = 0;
  // From now on the checked operations (below) raise "Session invalide". The
  // two values are the closer's, passed on to the tracer.
  virtual void Invalider(int32_t AValeur1, int32_t AValeur2) = 0;
  virtual bool EstInvalide() = 0;
  // The pending fillers that can fill now fill; then the rights subscribed
  // to the base's loading are told.
  virtual void CompleterRemplissage() = 0;

  // Checked.
  virtual TypeGenreSession GetGenre() = 0;
  virtual TGUID GetIdSession() = 0;
  virtual TGUID GetIdInterlocuteur() = 0;
  virtual void SetIdInterlocuteur(const TGUID& AIdInterlocuteur) = 0;
  // The creation date, then the last activity's (Toucher).
  virtual double GetHeureCreation() = 0;
  // The 32-bit value the creator gave.
  virtual uint32_t GetValeur() = 0;
  virtual const TypeDescripteurAcces& GetDescripteurAcces() = 0;
  virtual const std::vector<IPtr<IInterface>>& GetInterfaces() = 0;
  // Into the permanent extensions; also told of the base's loading when it
  // supports IDroitAbonneChargementBase.
  virtual void AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension) = 0;
  // The permanent extensions of the session (the caller's rights...).
  virtual TDictionnaireExtensions& GetExtensions() = 0;
  // The temporary extensions, searched before the permanent ones.
  virtual TDictionnaireExtensions& GetExtensionsVolatiles() = 0;
  virtual void AjouterExtensionVolatile(const TGUID& AGuid, const IPtr<IInterface>& AExtension) = 0;
  virtual void SupprimerExtensionVolatile(const TGUID& AGuid) = 0;
  // The date (GetHeureCreation) becomes now: the last activity.
  virtual void Toucher() = 0;
  // Whether either dictionary holds AGuid.
  virtual bool ConnaitExtension(const TGUID& AGuid) = 0;
  // The extension AGuid, from the temporary extensions first, then the
  // permanent ones; false (and nil) when neither holds it.
  [[nodiscard]] virtual bool TryGetExtension(const TGUID& AGuid, IPtr<IInterface>& AExtension) = 0;

  // Not checked.
  // The who-object, owned by the session (nil for a session without one).
  virtual TQui* GetQui() = 0;
  virtual void ViderExtensionsTemporaires() = 0;
  // The sessions this one stands in front of during impersonation sections.
  virtual void EmpilerSession(const IPtr<ISessionUtilisateur>& ASession) = 0;
  // The last pushed session, removed; nil when none.
  virtual IPtr<ISessionUtilisateur> DepilerSession() = 0;
  virtual int32_t GetProfondeurPile() = 0;
};

// An extension of a session (a right, a service) that keeps cached data: told
// by the session's ReinitialiserCaches to forget it.
struct IReinitialisationCachesSession : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{709839F0-B72A-422A-8FB5-03C28C22B657}");

  virtual void ReinitialiserCachesSession() = 0;
};

// A right that wants to know when the base is loaded (its session's
// CompleterRemplissage tells it).
struct IDroitAbonneChargementBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E0B8C27-91A4-4D3F-B6E8-2C7D1F9A4E53}");

  virtual void SurChargementBase() = 0;
};

// Run on a session just before the session manager closes it.
struct IActionSurSession : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A36F1D84-0C5B-4E27-9D13-6B8E2F4C7A90}");

  virtual void ExecuterSurSession(const IPtr<ISessionUtilisateur>& ASession) = 0;
};

// The session of the request being served on this thread.
struct IAccesseurLectureSessionCourante : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7C0E5F38-B962-4A1D-83E7-1D6A4C29B05F}");

  // Nil when no request is being served.
  virtual void GetSessionCourante(IPtr<ISessionUtilisateur>& ASession) = 0;
};

struct IAccesseurLectureEcritureSessionCourante : virtual IAccesseurLectureSessionCourante {
  static constexpr TGUID IID = QL_GUID("{2A86D0C1-5F3E-4B97-A04C-E9B13D7F6A25}");

  virtual void SetSessionCourante(const IPtr<ISessionUtilisateur>& ASession) = 0;
};

}  // namespace ql
