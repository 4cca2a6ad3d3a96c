#pragma once

#include <QNetworkAccessManager>

// The network access of the chart pages. They are local files: whatever
// they name beyond a local file gets an error reply at once, so no request
// leaves the board.
class LocalFilesOnly : public QNetworkAccessManager
{
    Q_OBJECT

public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override;
};
