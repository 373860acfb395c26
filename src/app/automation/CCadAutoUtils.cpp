/*
 * Makes vectors and collections through the shared AutoObjects, a new object on each call.
 */
#include "app/automation/CCadAutoUtils.h"

#include "app/automation/CCadAutoCollection.h"
#include "app/automation/CCadAutoVector.h"

CCadAutoObject* CCadAutoUtils::Vector() {
    return Objects().Make<CCadAutoVector>();
}

CCadAutoObject* CCadAutoUtils::Collection() {
    return Objects().Make<CCadAutoCollection>();
}
