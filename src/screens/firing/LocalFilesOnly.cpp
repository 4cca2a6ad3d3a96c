/*
 * Passes local file requests on unchanged and gives any other request an empty URL, so it fails
 * instead of going out.
 */
#include "screens/firing/LocalFilesOnly.h"

#include <QNetworkRequest>
#include <QUrl>

QNetworkReply* LocalFilesOnly::createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data)
{
    if (request.url().isLocalFile())
        return QNetworkAccessManager::createRequest(operation, request, data);
    return QNetworkAccessManager::createRequest(operation, QNetworkRequest(QUrl()), data);
}
