// A local S3-compatible bucket (s3rver) on loopback. The access key pair comes from the
// environment (QV_S3_ACCESS_KEY, QV_S3_SECRET_KEY), never from the command line, and replaces
// s3rver's built-in pair so that only the holder of the random keys can write.
//   node server.js --directory DIR --bucket NAME [--port N] [--port-file FILE]
'use strict';
const fs = require('fs');
const S3rver = require('s3rver');
const AWSAccount = require('s3rver/lib/models/account');

function argument(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const accessKey = process.env.QV_S3_ACCESS_KEY || '';
const secretKey = process.env.QV_S3_SECRET_KEY || '';
if (accessKey.length < 8 || secretKey.length < 16) {
  console.error('QV_S3_ACCESS_KEY and QV_S3_SECRET_KEY must hold the bucket keys');
  process.exit(2);
}
delete process.env.QV_S3_SECRET_KEY;

AWSAccount.DUMMY_ACCOUNT.revokeAccessKey('S3RVER');
AWSAccount.DUMMY_ACCOUNT.createKeyPair(accessKey, secretKey);

const directory = argument('--directory');
const bucket = argument('--bucket', 'quorvane');
const portFile = argument('--port-file');
fs.mkdirSync(directory, { recursive: true });

const server = new S3rver({
  address: '127.0.0.1',
  port: Number(argument('--port', '0')),
  directory,
  silent: true,
  vhostBuckets: false,
  configureBuckets: [{ name: bucket, configs: [] }],
});

server.run().then(({ port }) => {
  if (portFile) fs.writeFileSync(portFile, String(port));
  console.log(`s3 bucket ${bucket} on port ${port}`);
}).catch((error) => {
  console.error(error.message);
  process.exit(1);
});

for (const signal of ['SIGTERM', 'SIGINT'])
  process.on(signal, () => server.close(() => process.exit(0)));
