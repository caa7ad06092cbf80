/*
 * Ties the shared option records to their defaults; static initialisation registers the two
 * wrappers on the process's records, in comma-operator order, and leaves out the AS pair, which
 * work on their own members.
 */
#include "framework/options/OptionsWrapperCommunProduits.h"

namespace ql {

namespace {
// The options files are read when the application initialises.
[[maybe_unused]] const bool kEnregistres = (EnregistrerOptionsWrapper<TOptionsWrapperCommunProduits>(),
                                            EnregistrerOptionsWrapper<TOptionsWrapperCommunProduitsFichiersInternet>(),
                                            true);
}  // namespace

TOptionsWrapperCommunProduits::TOptionsWrapperCommunProduits()
    : TOptionsWrapperRTTI(OptionsCommunProduits(), kOptionsCommunProduitsDefaut) {}

TOptionsWrapperCommunProduitsFichiersInternet::TOptionsWrapperCommunProduitsFichiersInternet()
    : TOptionsWrapperRTTI(OptionsCommunProduitsFichiersInternet(), kOptionsCommunProduitsFichiersInternetDefaut) {}

// The base is constructed before FOptions, so its constructor may keep this address but must not
// read or fill the record.
TOptionsWrapperCommunProduitsAS::TOptionsWrapperCommunProduitsAS()
    : TOptionsWrapperRTTI(&FOptions, kOptionsCommunProduitsDefaut) {}

// Here too FOptions{} initialises the record after the base constructor returns, overwriting
// anything written earlier.
TOptionsWrapperCommunProduitsFichiersInternetAS::TOptionsWrapperCommunProduitsFichiersInternetAS()
    : TOptionsWrapperRTTI(&FOptions, kOptionsCommunProduitsFichiersInternetDefaut) {}

}  // namespace ql
