// The notifications of a base of Xi tables. Its tables' creations, changes
// and deletions reach the callbacks subscribed for the table, then those
// subscribed for every table; its parameter objects notify the framework
// publisher along the path "PARAMBASE", class name, operation, parameter.
//
//   base.GetPublisher().Abonner(TypeCallbackNotificationXi::De<&TVue::SurOperation>(&vue), table);
//
// Nothing is notified while the base's events are inhibited or while its
// transaction side holds notifications back.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/PtrMethode.h"
#include "framework/systeme/Publisher.h"

namespace ql {

class TBaseXi;
class TXiClientServeur_;

// The path element of the parameter objects' notifications.
inline constexpr StringView cEvenementParametresBase = u"PARAMBASE";
// The path element of the tables' notifications.
inline constexpr StringView cEvenementXiCS = u"XICS";

// The name of AOperation in the base's notification paths ("AvantCreation").
String NomOperationBase(TypeOperation AOperation);

// What a table's subscribers are handed: the table is none for a generic
// notification; the numbers and the contents of the articles concerned.
struct TypeOperationXi {
  TypeOperation Operation = cNotifGenerique;
  TXiClientServeur_* Table = nullptr;
  std::span<const uint32_t> Numeros;
  std::span<const void* const> Contenus;
};

// A subscriber's method; it does not keep the operation it is handed.
struct TypeCallbackNotificationXi : TPtrMethode<TypeCallbackNotificationXi, const TypeOperationXi&> {};

// The framework publisher that also notifies a base's parameter objects.
class TPublisherParametresBase : public TPublisherStd {
  QL_CLASSE(TPublisherParametresBase, TPublisherStd)

 public:
  // Also deactivates "PARAMBASE"; nests.
  void InhiberEvenementsBase() override;
  void DesinhiberEvenementsBase() override;
  // Notifies the path "PARAMBASE", the class name of AParametreBase, then,
  // unless AOperation is cNotifGenerique, the operation's name and ANomParametre
  // when given.
  virtual void NotifierParametreBase(const TObject& AParametreBase, TypeOperation AOperation, StringView ANomParametre,
                                     void* AArg);
};

class TPublisherBaseXi : public TPublisherParametresBase {
  QL_CLASSE(TPublisherBaseXi, TPublisherParametresBase)

 public:
  explicit TPublisherBaseXi(TBaseXi* ABase) : FBase(ABase) {}

  // Subscribes ACallback for ATable (every table when none); false, and
  // nothing added, when it is already subscribed there.
  bool Abonner(const TypeCallbackNotificationXi& ACallback, const TXiClientServeur_* ATable);
  // Subscribes ACallback for ATable to the changes made inside an open
  // transaction too, which the base holds back from the others: such a
  // subscriber follows the ends of the transactions itself (what it heard
  // of a transaction rolled back did not happen). False, and nothing added,
  // when it is already subscribed there either way.
  bool AbonnerSousTransaction(const TypeCallbackNotificationXi& ACallback, const TXiClientServeur_* ATable);
  // False when ACallback is not subscribed for ATable (either way).
  bool Desabonner(const TypeCallbackNotificationXi& ACallback, const TXiClientServeur_* ATable);
  // Calls the subscribers of ATable, then those of every table, unless the
  // events are inhibited or held back; held back only because a transaction
  // is open, the subscribers under transaction are still called. A
  // subscriber's Exception is dropped and the next subscriber called.
  void NotifierOperationXi(TXiClientServeur_* ATable, TypeOperation AOperation, std::span<const uint32_t> ANumeros,
                           std::span<const void* const> AContenus);

  // Whether the base's transaction side holds notifications back now.
  virtual bool NotificationRetenue();
  // Also stops the tables' notifications ("XICS"); nests.
  void InhiberEvenementsBase() override;
  void DesinhiberEvenementsBase() override;
  // Only when not held back; a failure of the notification is dropped.
  void NotifierParametreBase(const TObject& AParametreBase, TypeOperation AOperation, StringView ANomParametre,
                             void* AArg) override;

  int32_t GetCompteurInhibition() const { return FCompteurInhibition; }

 private:
  TBaseXi* FBase;
  struct TypeAbonnementXi {
    TypeCallbackNotificationXi Callback;
    bool SousTransaction = false;
  };

  bool AjouterAbonnement(const TypeCallbackNotificationXi& ACallback, const TXiClientServeur_* ATable,
                         bool ASousTransaction);
  // The base's transaction side has a transaction open.
  bool TransactionOuverte() const;

  int32_t FCompteurInhibition = 0;
  std::unordered_map<const TXiClientServeur_*, std::vector<TypeAbonnementXi>> FAbonnements;
};

}  // namespace ql
