// The right each operation of an invocable interface needs, declared once,
// beside the interface's QL_SERVICE_INVOCABLE, in its header:
//
//   QL_SERVICE_INVOCABLE(ICalcul, (Calculer, "A, B, C"), (Arreter))
//   QL_DROITS_SERVICE_INVOCABLE(ICalcul,
//     (Calculer, kDroitSession),
//     (Arreter, TDroitOperation{.Niveau = kNiveauSession,
//                               .Capacite = TypeCapaciteAdministrationServeur::ArreterServeur}))
//
// A right is a level, which the serving side's verifier reads (the
// controller's levels: controller/servicesdistants/droits/NiveauAccesControleur.h), and optionally a
// capability of IDroitAdministrationServeur the caller's session must grant
// as well, and a right interface the session must hold (DroitDeSession<I>():
// the session's extension of that interface, as the user base's services
// ask). Each name is checked at compile time against the interface's
// methods.
//
// A method that checks its right itself reads the declaration rather than
// restating it, so that in-process callers are checked by the same rule:
//
//   const std::optional<TDroitOperation>& droit = DroitDeclareMethode<&ICalcul::Arreter>();
//
// Deny by default: the dispatchers (the SOAP access check and the serving
// side of a remote call, TListeProxiesServicesInvocables) refuse an
// operation its interface's declaration does not name, with "Droits
// insuffisants", before the method runs. The declarations register
// themselves by GUID when the program starts, so a test walks them all
// (DeclarationsDroitsServices).
//
// The declaration is built in one .cpp, once, which sees both the interface
// and its rights (the interface's own, or the serving side's beside the
// header that declares the rights), in the same namespace:
//
//   QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ICalcul)
//
// The header holds nothing that costs: the rights are a function template
// that only that .cpp instantiates, so a name that is not a method of the
// interface, or a right that is not a TDroitOperation, is a compile error
// there; a program that includes the rights without linking that .cpp does
// not link (QlDroitsService is undefined).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/objets/Interface.h"

namespace ql {

// The levels the framework itself names: anyone (the operation carries its
// own credentials, or says nothing of the base), and any live session. The
// serving side numbers its other levels above them.
inline constexpr uint8_t kNiveauLibre = 0;
inline constexpr uint8_t kNiveauSession = 1;

struct TDroitOperation {
  uint8_t Niveau = kNiveauLibre;
  // A capability the caller's IDroitAdministrationServeur must grant too.
  std::optional<TypeCapaciteAdministrationServeur> Capacite{};
  // The IID of a right interface the caller's session must hold as an
  // extension too; nil: none.
  TGUID DroitSession{};
  // The method answers a refusal itself, in its own answer's shape (a
  // callback told of the failure, say): the dispatcher lets the call in and
  // the method checks this same right, read from its declaration.
  bool RefusParLaMethode = false;
};

// Anyone, with or without a session; any live session.
inline constexpr TDroitOperation kDroitLibre{.Niveau = kNiveauLibre};
inline constexpr TDroitOperation kDroitSession{.Niveau = kNiveauSession};

// Any live session holding the right interface IDroit.
template <class IDroit>
constexpr TDroitOperation DroitDeSession() {
  return {.Niveau = kNiveauSession, .DroitSession = IDroit::IID};
}

struct TDroitMethodeDeclare {
  std::string_view Methode;
  TDroitOperation Droit;
  // Tells the method apart from the others (detail::kJetonMethode<&I::M>),
  // for DroitDeclareMethode.
  const void* Jeton = nullptr;
};

struct TDeclarationDroitsService {
  TGUID Guid{};
  std::string_view Nom;
  // The interface's own declaration: its methods in slot order.
  const TDeclarationServiceInvocable& (*Service)() = nullptr;
  std::span<const TDroitMethodeDeclare> Droits;
};

// Registers ADeclaration under its GUID (once per GUID: a second one for the
// same GUID is ignored); answers true.
bool EnregistrerDroitsService(const TDeclarationDroitsService& ADeclaration);
// The declaration of the interface AGuid; nil when it has none.
[[nodiscard]] const TDeclarationDroitsService* DroitsServiceDeGuid(const TGUID& AGuid);
// Every registered declaration, in registration order.
[[nodiscard]] std::vector<const TDeclarationDroitsService*> DeclarationsDroitsServices();

// The right ADeclaration gives the method AMethode (its exact name); none
// when it names none.
[[nodiscard]] std::optional<TDroitOperation> DroitDeclare(const TDeclarationDroitsService& ADeclaration,
                                                           std::string_view AMethode);
// The right of the method at slot ASlot (the first method is slot 3) of the
// interface AGuid; none when the interface has no declaration, the slot no
// method or the method no right.
[[nodiscard]] std::optional<TDroitOperation> DroitDeclareSlot(const TGUID& AGuid, int32_t ASlot);

// Whether the caller of the call in progress holds a right: the serving
// side's answer. A refusal sets AMessage to the text the caller receives.
struct IVerificateurDroitsOperations : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6C2E51A8-0F4B-4D7E-9B38-A1D54E7C2F90}");

  [[nodiscard]] virtual bool Autoriser(const TDroitOperation& ADroit, String& AMessage) = 0;
};

// The dispatcher's check of a remote call: the declared right of the slot
// ASlot of AGuid, asked of AVerificateur; raises EExceptionDroitsInsuffisants
// "Droits insuffisants" when none is declared, and an exception of the
// verifier's message when it refuses. A right the method checks itself
// (RefusParLaMethode) is not asked.
void VerifierDroitDeclare(IVerificateurDroitsOperations& AVerificateur, const TGUID& AGuid, int32_t ASlot);

namespace detail {
// One object per method, whose address names it (writable, so that no
// linker folds two of them).
template <auto AMethode>
inline char kJetonMethode = 0;

template <auto AMethode>
consteval TDroitMethodeDeclare DeclarerDroitMethode(std::string_view ANom, TDroitOperation ADroit) {
  return {ANom, ADroit, &kJetonMethode<AMethode>};
}

template <class M>
struct TInterfaceDeMethode;
template <class R, class C, class... A>
struct TInterfaceDeMethode<R (C::*)(A...)> {
  using Type = C;
};
template <class R, class C, class... A>
struct TInterfaceDeMethode<R (C::*)(A...) const> {
  using Type = C;
};
template <class R, class C, class... A>
struct TInterfaceDeMethode<R (C::*)(A...) noexcept> {
  using Type = C;
};
template <class R, class C, class... A>
struct TInterfaceDeMethode<R (C::*)(A...) const noexcept> {
  using Type = C;
};

[[nodiscard]] std::optional<TDroitOperation> DroitDeclareJeton(const TDeclarationDroitsService& ADeclaration,
                                                                const void* AJeton);
}  // namespace detail

// The right the declaration of its interface gives the method AMethode
// (&IInterface::Methode); none when it names none. Found once per method.
// The interface must have a declaration (QL_DROITS_SERVICE_INVOCABLE).
template <auto AMethode>
[[nodiscard]] const std::optional<TDroitOperation>& DroitDeclareMethode() {
  using I = typename detail::TInterfaceDeMethode<decltype(AMethode)>::Type;
  static const std::optional<TDroitOperation> droit =
      detail::DroitDeclareJeton(QlDroitsService(static_cast<const I*>(nullptr)), &detail::kJetonMethode<AMethode>);
  return droit;
}

}  // namespace ql

// QL_DROITS_SERVICE_INVOCABLE(Interface, (Methode, TDroitOperation{...}), ...)
// After the interface's QL_SERVICE_INVOCABLE, in the same namespace. Writes
// the table as a function template, declares QlDroitsService(const
// Interface*), which QL_DROITS_SERVICE_INVOCABLE_DECLARATION defines, and
// registers the declaration by GUID when the program starts.
#define QL_DROITS_SERVICE_INVOCABLE(AInterface, ...)                                                            \
  template <class QlServiceDeclare_>                                                                            \
  const ::ql::TDeclarationDroitsService& QL_DETAIL_CONCATENER(QlDroitsDeclares_, AInterface)() {                \
    static constexpr ::ql::TDroitMethodeDeclare droits[] = {                                                    \
        QL_POUR_CHAQUE(QL_DETAIL_DROIT_METHODE_SERVICE, __VA_ARGS__)};                                          \
    static const ::ql::TDeclarationDroitsService service{                                                       \
        QlServiceDeclare_::IID, #AInterface, &::ql::DeclarationService<QlServiceDeclare_>, droits};             \
    return service;                                                                                             \
  }                                                                                                             \
  const ::ql::TDeclarationDroitsService& QlDroitsService(const AInterface*);                                    \
  [[maybe_unused]] inline const bool QL_DETAIL_CONCATENER(QlDroitsServiceEnregistres_, AInterface) =            \
      ::ql::EnregistrerDroitsService(QlDroitsService(static_cast<const AInterface*>(nullptr)));

// QL_DROITS_SERVICE_INVOCABLE_DECLARATION(Interface): the rights declared
// with QL_DROITS_SERVICE_INVOCABLE, checked and built here. Once per
// interface, in one .cpp that sees the interface and its rights, in the
// rights' namespace.
#define QL_DROITS_SERVICE_INVOCABLE_DECLARATION(AInterface)                            \
  const ::ql::TDeclarationDroitsService& QlDroitsService(const AInterface*) {        \
    return QL_DETAIL_CONCATENER(QlDroitsDeclares_, AInterface)<AInterface>();        \
  }

#define QL_DETAIL_DROIT_METHODE_SERVICE(AMethode) QL_DETAIL_DROIT_METHODE_SERVICE_ AMethode
#define QL_DETAIL_DROIT_METHODE_SERVICE_(ANom, ...) \
  ::ql::detail::DeclarerDroitMethode<&QlServiceDeclare_::ANom>(#ANom, __VA_ARGS__),
